// JNI backend of the Java bridge. Every lookup leaves no Java exception pending; an exception thrown
// by a called Java method is logged and cleared, so the caller goes on as after any call.
#include "engine/java/jni/JniBackend.h"

#include "engine/core/Log.h"
#include "engine/java/JniBackendFactory.h"

namespace engine::java {
namespace {

// Detaches, at thread exit, a thread that the backend attached itself.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

std::string describeThrowable(JNIEnv* env, jthrowable error) {
    std::string text = "unknown exception";
    jclass cls = env->GetObjectClass(error);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto message = static_cast<jstring>(env->CallObjectMethod(error, toString));
        if (message && !env->ExceptionCheck()) {
            if (const char* chars = env->GetStringUTFChars(message, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(message, chars);
            }
        }
        if (message) env->DeleteLocalRef(message);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (cls) env->DeleteLocalRef(cls);
    return text;
}

}  // namespace

bool clearPendingException(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = error ? describeThrowable(env, error) : "unknown exception";
    if (error) env->DeleteLocalRef(error);
    // A method that throws usually throws on every call (the view-scale query runs every frame).
    logErrorOnce("java " + what, "java: %s threw %s", what.c_str(), text.c_str());
    return true;
}

JniBackend::JniBackend(JavaVM* vm) : vm_(vm) {}

// The cached global references are kept: a backend lives until the process ends, and at exit the VM
// may already be shutting down, when JNI calls are no longer safe.
JniBackend::~JniBackend() = default;

JNIEnv* JniBackend::currentEnv() {
    if (!vm_) return nullptr;
    void* env = nullptr;
    jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) return nullptr;
    if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    t_attached.vm = vm_;
    return static_cast<JNIEnv*>(env);
}

void JniBackend::cacheClass(JNIEnv* env, const std::string& className, jclass cls) {
    if (!env || !cls) return;
    auto global = static_cast<jclass>(env->NewGlobalRef(cls));
    if (!global) return;
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto [it, inserted] = cachedClasses_.emplace(className, global);
    if (!inserted) {
        env->DeleteGlobalRef(it->second);
        it->second = global;
    }
}

jclass JniBackend::findClass(JNIEnv* env, const std::string& className) {
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        auto it = cachedClasses_.find(className);
        if (it != cachedClasses_.end()) return static_cast<jclass>(env->NewLocalRef(it->second));
    }
    jclass cls = env->FindClass(className.c_str());
    if (env->ExceptionCheck()) env->ExceptionClear();  // NoClassDefFoundError: the class is missing
    return cls;
}

bool JniBackend::getStaticMethodInfo(MethodInfo& info, const std::string& className,
                                     const std::string& method, const std::string& signature) {
    info.name = method;
    info.signature = signature;
    info.env = info.classRef = info.methodId = nullptr;
    JNIEnv* env = currentEnv();
    if (!env) return false;
    jclass cls = findClass(env, className);
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id || env->ExceptionCheck()) {
        env->ExceptionClear();  // NoSuchMethodError
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classRef = cls;
    info.methodId = id;
    return true;
}

void JniBackend::callStaticVoidMethod(const MethodInfo& info) {
    auto* env = static_cast<JNIEnv*>(info.env);
    if (!env || !info.classRef || !info.methodId) return;
    env->CallStaticVoidMethod(static_cast<jclass>(info.classRef), static_cast<jmethodID>(info.methodId));
    clearPendingException(env, info.name + ' ' + info.signature);
}

float JniBackend::callStaticFloatMethod(const MethodInfo& info) {
    float result = 0.0f;
    return tryCallStaticFloatMethod(info, result) ? result : 0.0f;
}

bool JniBackend::tryCallStaticFloatMethod(const MethodInfo& info, float& result) {
    auto* env = static_cast<JNIEnv*>(info.env);
    if (!env || !info.classRef || !info.methodId) return false;
    jfloat answer =
        env->CallStaticFloatMethod(static_cast<jclass>(info.classRef), static_cast<jmethodID>(info.methodId));
    if (clearPendingException(env, info.name + ' ' + info.signature)) return false;
    result = answer;
    return true;
}

void JniBackend::deleteLocalRef(MethodInfo& info) {
    auto* env = static_cast<JNIEnv*>(info.env);
    if (env && info.classRef) env->DeleteLocalRef(static_cast<jclass>(info.classRef));
    info.classRef = nullptr;
}

std::unique_ptr<Backend> createJniBackend(void* javaVm) {
    return std::make_unique<JniBackend>(static_cast<JavaVM*>(javaVm));
}

}  // namespace engine::java
