// Test entries of the module for a Java host: run one host-activity call of the game by its name on
// the calling thread, read the view scale, and send the trace to a file, so that a test host checks
// the real JNI path without a game run. The bridge and trace entries are refused while a headless run
// (or another of them) is going: the run owns the trace sink and the bridge state.
#include <jni.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "app/jni/Natives.h"
#include "engine/core/Trace.h"

namespace {

struct BridgeOperation {
    const char* name;
    void (*run)();
};

constexpr BridgeOperation kOperations[] = {
    {"getScale_View", AdmobHelper::getScale_View},
    {"hint_rewarded", AdmobHelper::hint_rewarded},
    {"showVideo", AdmobHelper::showVideo},
    {"showAdFullScreen", AdmobHelper::showAdFullScreen},
    {"AppLovin_FullAd", AdmobHelper::AppLovin_FullAd},
    {"moreGames", AdmobHelper::moreGames},
    {"rateUs", AdmobHelper::rateUs},
    {"shareApp", AdmobHelper::shareApp},
    {"ShareFb", AdmobHelper::ShareFb},
    {"shareTwitter", AdmobHelper::shareTwitter},
    {"exitDialog", AdmobHelper::exitDialog},
    {"isDataConnection", AdmobHelper::isDataConnection},
    {"game1_link", AdmobHelper::game1_link},
    {"game2_link", AdmobHelper::game2_link},
    {"game3_link", AdmobHelper::game3_link},
    {"game4_link", AdmobHelper::game4_link},
};

// False for an unknown operation, while a run is going, or when the call left a Java exception pending
// (it stays pending, so the host sees it thrown).
jboolean nativeInvokeBridge(JNIEnv* env, jclass, jstring operation) {
    std::unique_lock<std::mutex> turn = enterTestEntry();
    if (!turn.owns_lock()) return JNI_FALSE;
    const char* chars = operation ? env->GetStringUTFChars(operation, nullptr) : nullptr;
    if (!chars) return JNI_FALSE;
    const BridgeOperation* found = nullptr;
    for (const BridgeOperation& candidate : kOperations) {
        if (std::strcmp(candidate.name, chars) == 0) found = &candidate;
    }
    env->ReleaseStringUTFChars(operation, chars);
    if (!found) return JNI_FALSE;
    found->run();
    return env->ExceptionCheck() ? JNI_FALSE : JNI_TRUE;
}

jfloat nativeScaleView(JNIEnv*, jclass) {
    return scale_view;
}

// Appends every trace line to `path`, flushed per line; false when the file cannot be opened or while
// a run is going (its own trace file holds the run's lines).
jboolean nativeTraceTo(JNIEnv* env, jclass, jstring path) {
    std::unique_lock<std::mutex> turn = enterTestEntry();
    if (!turn.owns_lock()) return JNI_FALSE;
    const char* chars = path ? env->GetStringUTFChars(path, nullptr) : nullptr;
    if (!chars) return JNI_FALSE;
    auto file = std::make_shared<std::ofstream>(chars, std::ios::app);
    env->ReleaseStringUTFChars(path, chars);
    if (!*file) return JNI_FALSE;
    engine::trace::setSink([file](const std::string& line) { *file << line << '\n' << std::flush; });
    return JNI_TRUE;
}

}  // namespace

void registerTestNatives(JNIEnv* env, jclass activity) {
    const JNINativeMethod natives[] = {
        {const_cast<char*>("invokeBridge"), const_cast<char*>("(Ljava/lang/String;)Z"),
         reinterpret_cast<void*>(nativeInvokeBridge)},
        {const_cast<char*>("scaleView"), const_cast<char*>("()F"), reinterpret_cast<void*>(nativeScaleView)},
        {const_cast<char*>("traceTo"), const_cast<char*>("(Ljava/lang/String;)Z"),
         reinterpret_cast<void*>(nativeTraceTo)},
    };
    for (const JNINativeMethod& native : natives) {
        if (env->RegisterNatives(activity, &native, 1) != JNI_OK && env->ExceptionCheck())
            env->ExceptionClear();
    }
}
