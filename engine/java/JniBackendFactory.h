// Creation of the real JNI backend of the Java bridge, without JNI types, for code that must not
// include jni.h. The backend itself lives in jni/.
#pragma once

#include <memory>

#include "engine/java/JavaBridge.h"

namespace engine::java {

// A backend over the given JavaVM* (a JavaVM*, passed as void*; not owned, must outlive the backend).
std::unique_ptr<Backend> createJniBackend(void* javaVm);

}  // namespace engine::java
