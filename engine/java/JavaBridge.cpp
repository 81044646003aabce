// Java bridge front (traces every call and every failed lookup) and the in-process host backend.
// The front forwards to one process-wide backend; the host backend answers from a method table and
// ignores the class name, since it stands in for one activity class.
#include "engine/java/JavaBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine::java {
namespace {

std::unique_ptr<Backend>& backendSlot() {
    static std::unique_ptr<Backend> slot = std::make_unique<HostBackend>();
    return slot;
}

std::string methodAndSignature(const std::string& method, const std::string& signature) {
    return method + ' ' + signature;
}

// Marks a host lookup as successful; the host has no class references of its own.
int g_hostClassToken = 0;

}  // namespace

void HostBackend::registerMethod(const std::string& name, const std::string& signature, Method method) {
    methods_[{name, signature}] = std::move(method);
}

void HostBackend::removeMethod(const std::string& name) {
    for (auto it = methods_.begin(); it != methods_.end();) {
        if (it->first.first == name) {
            it = methods_.erase(it);
        } else {
            ++it;
        }
    }
}

bool HostBackend::getStaticMethodInfo(MethodInfo& info, const std::string& /*className*/,
                                      const std::string& method, const std::string& signature) {
    info.name = method;
    info.signature = signature;
    if (methods_.find({method, signature}) == methods_.end()) {
        info.env = info.classRef = info.methodId = nullptr;
        return false;
    }
    info.env = this;
    info.classRef = &g_hostClassToken;
    info.methodId = &g_hostClassToken;
    return true;
}

void HostBackend::callStaticVoidMethod(const MethodInfo& info) {
    callStaticFloatMethod(info);
}

float HostBackend::callStaticFloatMethod(const MethodInfo& info) {
    auto it = methods_.find({info.name, info.signature});
    if (it == methods_.end()) return 0.0f;
    // A copy, so that a method may change the table (remove itself) while it runs.
    Method method = it->second;
    return method ? method() : 0.0f;
}

void HostBackend::deleteLocalRef(MethodInfo& info) {
    info.classRef = nullptr;
}

void setBackend(std::unique_ptr<Backend> newBackend) {
    backendSlot() = newBackend ? std::move(newBackend) : std::make_unique<HostBackend>();
}

Backend& backend() {
    return *backendSlot();
}

bool getStaticMethodInfo(MethodInfo& info, const std::string& className, const std::string& method,
                         const std::string& signature) {
    info.name = method;
    info.signature = signature;
    bool found = backend().getStaticMethodInfo(info, className, method, signature);
    if (!found) {
        trace::event("java-missing", methodAndSignature(method, signature));
        logUntraced(LogPriority::Warn, "java", "%s has no static method %s %s", className.c_str(),
                    method.c_str(), signature.c_str());
    }
    return found;
}

void callStaticVoidMethod(const MethodInfo& info) {
    trace::event("java", methodAndSignature(info.name, info.signature));
    backend().callStaticVoidMethod(info);
}

float callStaticFloatMethod(const MethodInfo& info) {
    trace::event("java", methodAndSignature(info.name, info.signature));
    return backend().callStaticFloatMethod(info);
}

bool tryCallStaticFloatMethod(const MethodInfo& info, float& result) {
    trace::event("java", methodAndSignature(info.name, info.signature));
    return backend().tryCallStaticFloatMethod(info, result);
}

void deleteLocalRef(MethodInfo& info) {
    backend().deleteLocalRef(info);
}

}  // namespace engine::java
