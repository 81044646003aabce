// Real JNI backend of the Java bridge: static methods looked up through FindClass and
// GetStaticMethodID in the JNI environment of the calling thread (attached on first use).
// Classes registered with cacheClass() are found there first, since FindClass on a thread attached
// from native code only sees the system class loader.
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "engine/java/JavaBridge.h"

namespace engine::java {

class JniBackend : public Backend {
  public:
    // The VM is not owned; it lives as long as the process.
    explicit JniBackend(JavaVM* vm);
    ~JniBackend() override;  // keeps the cached global references (process end)

    // Keeps a global reference of `cls` for lookups of `className` (slash-separated JNI path).
    void cacheClass(JNIEnv* env, const std::string& className, jclass cls);

    bool getStaticMethodInfo(MethodInfo& info, const std::string& className, const std::string& method,
                             const std::string& signature) override;
    void callStaticVoidMethod(const MethodInfo& info) override;
    float callStaticFloatMethod(const MethodInfo& info) override;
    bool tryCallStaticFloatMethod(const MethodInfo& info, float& result) override;
    void deleteLocalRef(MethodInfo& info) override;

    JavaVM* vm() const { return vm_; }
    // The environment of the calling thread, attaching it (and detaching it at thread exit) when the
    // VM does not know it yet; null when the VM refuses.
    JNIEnv* currentEnv();

  private:
    jclass findClass(JNIEnv* env, const std::string& className);

    JavaVM* vm_;
    std::mutex cacheMutex_;
    std::map<std::string, jclass> cachedClasses_;  // global references
};

// Clears a pending Java exception; when one was pending, returns true and reports it with `what`
// (the first exception of each `what` in a run; later ones are counted).
bool clearPendingException(JNIEnv* env, const std::string& what);

}  // namespace engine::java
