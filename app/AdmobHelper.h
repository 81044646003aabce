// The game's calls into the host activity (the app's Java side): ads, the rewarded video, sharing,
// rating, more games and game links, the exit dialog, the data-connection query and the view scale.
// Each call looks up one static method of the activity class and is skipped when it is missing.
#pragma once

// JNI class path of the host activity: the build option VELMORA_ACTIVITY_CLASS (default
// "org/velmora/host/AppActivity"), or the environment variable of the same name when set at start.
// Read once; the text lives for the whole process.
const char* appActivityClassName();
extern const char* const AppActivityClassName;

class AdmobHelper {
  public:
    AdmobHelper() = delete;

    // "getScaleLevel" ()F: stores the answer in scale_view and logs it; a missing method, one that
    // throws, or an answer that is not a factor above 0 (one error line) changes nothing.
    static void getScale_View();
    static void hint_rewarded();     // "callRewardedVideo"
    static void showVideo();         // "displayVideoAds"
    static void showAdFullScreen();  // "showFullAd"
    static void AppLovin_FullAd();   // "AppLovin_FullAd"
    static void moreGames();         // "moreGames"
    static void rateUs();            // "rateUs"
    static void shareApp();          // "shareApp"
    static void ShareFb();           // "shareFb"
    static void shareTwitter();      // "shareTwitter"
    static void exitDialog();        // "extiDialog", as the host activity spells it
    static void isDataConnection();  // "isDataConnection"; the answer is not read
    static void game1_link();        // "game1_link" .. "game4_link"
    static void game2_link();
    static void game3_link();
    static void game4_link();
};
