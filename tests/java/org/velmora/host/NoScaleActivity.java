// Test host activity without "getScaleLevel": the view scale is never answered.
package org.velmora.host;

public class NoScaleActivity extends HostBase {}
