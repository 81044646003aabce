// Host-activity calls: one table row per call (Java name, JNI signature, log line written after the
// call whether or not the method exists). Only the view-scale query reads a result.
#include "app/AdmobHelper.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/SharedState.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/java/JavaBridge.h"

#ifndef VELMORA_ACTIVITY_CLASS
#define VELMORA_ACTIVITY_CLASS "org/velmora/host/AppActivity"
#endif

namespace {

constexpr const char* kActivityClassVariable = "VELMORA_ACTIVITY_CLASS";
constexpr const char* kVoidSignature = "()V";
constexpr const char* kFloatSignature = "()F";

struct HostCall {
    const char* method;
    const char* logLine;  // null: no log line
};

constexpr HostCall kRewardedVideo{"callRewardedVideo", "Android callRewardedVideo"};
constexpr HostCall kVideoAd{"displayVideoAds", "showVideo"};
constexpr HostCall kFullAd{"showFullAd", "Android full screen called"};
constexpr HostCall kAppLovinAd{"AppLovin_FullAd", "AppLovin_FullAd CALLED"};
constexpr HostCall kMoreGames{"moreGames", nullptr};
constexpr HostCall kRateUs{"rateUs", nullptr};
constexpr HostCall kShareApp{"shareApp", nullptr};
constexpr HostCall kShareFb{"shareFb", "ShareFb"};
constexpr HostCall kShareTwitter{"shareTwitter", "shareTwitter"};
constexpr HostCall kExitDialog{"extiDialog", nullptr};
constexpr HostCall kDataConnection{"isDataConnection", nullptr};
constexpr HostCall kGameLinks[] = {
    {"game1_link", nullptr}, {"game2_link", nullptr}, {"game3_link", nullptr}, {"game4_link", nullptr}};
constexpr const char* kScaleMethod = "getScaleLevel";

void callVoid(const HostCall& call) {
    engine::java::MethodInfo info;
    if (engine::java::getStaticMethodInfo(info, appActivityClassName(), call.method, kVoidSignature)) {
        engine::java::callStaticVoidMethod(info);
        engine::java::deleteLocalRef(info);
    }
    if (call.logLine) engine::log("%s", call.logLine);
}

}  // namespace

const char* appActivityClassName() {
    static const std::string name = [] {
        const char* fromEnvironment = std::getenv(kActivityClassVariable);
        return std::string(fromEnvironment && *fromEnvironment ? fromEnvironment : VELMORA_ACTIVITY_CLASS);
    }();
    return name.c_str();
}

const char* const AppActivityClassName = appActivityClassName();

void AdmobHelper::getScale_View() {
    engine::java::MethodInfo info;
    if (!engine::java::getStaticMethodInfo(info, appActivityClassName(), kScaleMethod, kFloatSignature))
        return;
    // A method that throws gives no answer: the factor stays as it was (1.0 keeps the screens asking).
    float answer = 0.0f;
    const bool answered = engine::java::tryCallStaticFloatMethod(info, answer);
    engine::java::deleteLocalRef(info);
    if (!answered) return;
    // A factor of 0 or below would squash every screen to its top edge for the rest of the run, and
    // one that is not finite leaves nothing to draw: such an answer counts as none, so the screens
    // keep asking and stay unscaled.
    if (!(answer > 0.0f) || !std::isfinite(answer)) {
        const std::string value = engine::trace::num(answer);
        engine::logErrorOnce("view scale " + value,
                             "java: %s %s answered %s, not a view factor above 0; the screens stay unscaled",
                             kScaleMethod, kFloatSignature, value.c_str());
        return;
    }
    scale_view = answer;
    engine::log("Get Scale Height %f", scale_view);
}

void AdmobHelper::hint_rewarded() {
    callVoid(kRewardedVideo);
}
void AdmobHelper::showVideo() {
    callVoid(kVideoAd);
}
void AdmobHelper::showAdFullScreen() {
    callVoid(kFullAd);
}
void AdmobHelper::AppLovin_FullAd() {
    callVoid(kAppLovinAd);
}
void AdmobHelper::moreGames() {
    callVoid(kMoreGames);
}
void AdmobHelper::rateUs() {
    callVoid(kRateUs);
}
void AdmobHelper::shareApp() {
    callVoid(kShareApp);
}
void AdmobHelper::ShareFb() {
    callVoid(kShareFb);
}
void AdmobHelper::shareTwitter() {
    callVoid(kShareTwitter);
}
void AdmobHelper::exitDialog() {
    callVoid(kExitDialog);
}
void AdmobHelper::isDataConnection() {
    callVoid(kDataConnection);
}
void AdmobHelper::game1_link() {
    callVoid(kGameLinks[0]);
}
void AdmobHelper::game2_link() {
    callVoid(kGameLinks[1]);
}
void AdmobHelper::game3_link() {
    callVoid(kGameLinks[2]);
}
void AdmobHelper::game4_link() {
    callVoid(kGameLinks[3]);
}
