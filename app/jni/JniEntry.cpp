// Entry of the module when a Java host loads it: keeps the VM, installs the JNI backend of the Java
// bridge, runs the native init hook and registers the native methods on the host activity class.
// A host that lacks the class (or some of the natives) still loads; those natives stay unregistered.
#include <jni.h>

#include <memory>
#include <string>

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "app/jni/Natives.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/java/jni/JniBackend.h"
#include "engine/platform/Process.h"
#include "app/desktop/RunOptions.h"

namespace {

// Exit code of a headless run refused because another one is going.
constexpr jint kExitRunRefused = 3;

void nativeCallCppMethod(JNIEnv*, jclass) {
    callCppMethod();
}
void nativeTimerStart(JNIEnv*, jclass) {
    TimerStart();
}

std::string toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string result = chars;
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

// Headless run of the game in this process (script, trace file, store folder, asset folder); the
// runner's exit code, or kExitRunRefused while another run is going (one engine serves one run).
jint nativeRunHeadless(JNIEnv* env, jclass, jstring script, jstring trace, jstring storeDir,
                       jstring assetDir) {
    if (!beginHeadlessRun()) {
        engine::logError("java: runHeadless refused: another run is going");
        return kExitRunRefused;
    }
    runner::RunOptions options;
    options.headless = true;
    options.scriptPath = toString(env, script);
    options.tracePath = toString(env, trace);
    options.storeDir = toString(env, storeDir);
    options.assetDir = toString(env, assetDir);
    options.keepInstalledJavaBridge = true;  // the Java host answers the game's calls
    jint code = runner::runGame(options);
    endHeadlessRun();
    return code;
}

// Natives the host activity declares, registered one by one: RegisterNatives rejects a whole set when
// one of its methods is missing, and a host need not declare the headless or test entries.
struct NativeEntry {
    JNINativeMethod method;
    bool required;  // a host activity without it is reported
};

const NativeEntry kNatives[] = {
    {{const_cast<char*>("callCppMethod"), const_cast<char*>("()V"),
      reinterpret_cast<void*>(nativeCallCppMethod)},
     true},
    {{const_cast<char*>("TimerStart"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeTimerStart)},
     true},
    {{const_cast<char*>("runHeadless"),
      const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I"),
      reinterpret_cast<void*>(nativeRunHeadless)},
     false},
};

void registerNative(JNIEnv* env, jclass cls, const JNINativeMethod& method, bool required) {
    if (env->RegisterNatives(cls, &method, 1) == JNI_OK) return;
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (required) {
        engine::logError("java: %s declares no native %s %s", appActivityClassName(), method.name,
                         method.signature);
    }
}

}  // namespace

namespace {
std::mutex g_entryMutex;
bool g_runGoing = false;  // guarded by g_entryMutex
}  // namespace

std::unique_lock<std::mutex> enterTestEntry() {
    std::unique_lock<std::mutex> turn(g_entryMutex);
    if (g_runGoing) turn.unlock();
    return turn;
}

bool beginHeadlessRun() {
    std::lock_guard<std::mutex> lock(g_entryMutex);
    if (g_runGoing) return false;
    g_runGoing = true;
    return true;
}

void endHeadlessRun() {
    std::lock_guard<std::mutex> lock(g_entryMutex);
    g_runGoing = false;
}

// The VM stays with the JNI backend of the Java bridge for the life of the process.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::platform::ignoreFileSizeLimitSignal();
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return JNI_VERSION_1_6;

    auto backend = std::make_unique<engine::java::JniBackend>(vm);
    // Looked up now, with the class loader of the code that loads the module: threads attached later
    // from native code only see the system class loader.
    jclass activity = env->FindClass(appActivityClassName());
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (activity) backend->cacheClass(env, appActivityClassName(), activity);
    engine::java::setBackend(std::move(backend));

    // Created on the loading thread, the director counts it as the engine thread until the first
    // scene runs; a reward reported from any other thread before then waits for the first frame.
    engine::Director::getInstance();
    engine::native_app_init(env);

    if (!activity) {
        engine::logError("java: host activity class %s not found; native methods not registered",
                         appActivityClassName());
        return JNI_VERSION_1_6;
    }
    for (const NativeEntry& entry : kNatives) registerNative(env, activity, entry.method, entry.required);
    registerTestNatives(env, activity);
    env->DeleteLocalRef(activity);
    return JNI_VERSION_1_6;
}
