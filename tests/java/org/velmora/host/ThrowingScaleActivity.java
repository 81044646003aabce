// Test host activity whose "getScaleLevel" throws: the module must take that as no answer.
package org.velmora.host;

public class ThrowingScaleActivity extends HostBase {
    public static float getScaleLevel() {
        record("getScaleLevel");
        throw new IllegalStateException("no view yet");
    }
}
