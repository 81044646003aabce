// Bridge to the host's Java side: look up a static method of a class by name and JNI signature,
// call it without arguments (void, or float result). The front traces lookups and calls; a backend
// is real JNI (jni/) or an in-process host table (host/), chosen in engine/Backends.cpp.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine::java {

// What a successful lookup yields: the JNI environment, a local class reference and the method id
// (opaque here; JNI types only inside jni/).
struct MethodInfo {
    void* env = nullptr;
    void* classRef = nullptr;
    void* methodId = nullptr;
    std::string name, signature;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // False when the class or method is missing (a pending Java exception is cleared).
    virtual bool getStaticMethodInfo(MethodInfo& info, const std::string& className,
                                     const std::string& method, const std::string& signature) = 0;
    virtual void callStaticVoidMethod(const MethodInfo& info) = 0;
    virtual float callStaticFloatMethod(const MethodInfo& info) = 0;
    // The float call, false when the method threw instead of answering (the exception is cleared).
    virtual bool tryCallStaticFloatMethod(const MethodInfo& info, float& result) {
        result = callStaticFloatMethod(info);
        return true;
    }
    virtual void deleteLocalRef(MethodInfo& info) = 0;
};

// In-process host: a table from (method, signature) to a function, filled by the desktop host.
class HostBackend : public Backend {
  public:
    using Method = std::function<float()>;
    void registerMethod(const std::string& name, const std::string& signature, Method method);
    void removeMethod(const std::string& name);  // every signature of that name
    bool getStaticMethodInfo(MethodInfo& info, const std::string& className, const std::string& method,
                             const std::string& signature) override;
    void callStaticVoidMethod(const MethodInfo& info) override;
    float callStaticFloatMethod(const MethodInfo& info) override;
    void deleteLocalRef(MethodInfo& info) override;

  private:
    std::map<std::pair<std::string, std::string>, Method> methods_;
};

// Takes ownership; the default backend is an empty HostBackend.
void setBackend(std::unique_ptr<Backend> backend);
Backend& backend();

// Front used by the game. Lookup failures trace "java-missing METHOD SIG" and write a log line
// (stderr under --log; not repeated in the trace); calls trace "java METHOD SIG".
bool getStaticMethodInfo(MethodInfo& info, const std::string& className, const std::string& method,
                         const std::string& signature);
void callStaticVoidMethod(const MethodInfo& info);
float callStaticFloatMethod(const MethodInfo& info);
// False when the Java method threw: there is no answer (the caller keeps what it had).
bool tryCallStaticFloatMethod(const MethodInfo& info, float& result);
void deleteLocalRef(MethodInfo& info);

}  // namespace engine::java
