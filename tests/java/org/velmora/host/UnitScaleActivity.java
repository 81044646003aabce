// Test host activity whose "getScaleLevel" answers exactly 1.0 (no scaling, or not known yet).
package org.velmora.host;

public class UnitScaleActivity extends HostBase {
    public static float getScaleLevel() {
        record("getScaleLevel");
        return 1.0f;
    }
}
