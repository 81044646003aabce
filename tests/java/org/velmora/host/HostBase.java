// Shared part of the test host activities: every static method the game calls on its host activity
// except "getScaleLevel" (each records its name), and the native methods of the module.
// The concrete activities add (or lack) "getScaleLevel"; the module is told which one to use
// through VELMORA_ACTIVITY_CLASS.
package org.velmora.host;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

class HostBase {
    private static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    static void record(String method) {
        calls.add(method);
    }

    static List<String> recordedCalls() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    // The rewarded video is granted at once, on the calling thread.
    public static void callRewardedVideo() {
        record("callRewardedVideo");
        callCppMethod();
    }

    public static void displayVideoAds() { record("displayVideoAds"); }
    public static void showFullAd() { record("showFullAd"); }
    public static void AppLovin_FullAd() { record("AppLovin_FullAd"); }
    public static void moreGames() { record("moreGames"); }
    public static void rateUs() { record("rateUs"); }
    public static void shareApp() { record("shareApp"); }
    public static void shareFb() { record("shareFb"); }
    public static void shareTwitter() { record("shareTwitter"); }
    public static void extiDialog() { record("extiDialog"); }
    public static void isDataConnection() { record("isDataConnection"); }
    public static void game1_link() { record("game1_link"); }
    public static void game2_link() { record("game2_link"); }
    public static void game3_link() { record("game3_link"); }
    public static void game4_link() { record("game4_link"); }

    // Native methods of the module.
    static native void callCppMethod();
    static native void TimerStart();
    static native int runHeadless(String script, String trace, String storeDir, String assetDir);
    // Test entries of the module.
    static native boolean invokeBridge(String operation);
    static native float scaleView();
    static native boolean traceTo(String path);
}
