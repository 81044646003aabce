// Native methods of the module for test hosts: each is registered only when the host activity
// declares it, so a production host never sees them.
#pragma once

#include <jni.h>

// Registers "invokeBridge" (Ljava/lang/String;)Z, "scaleView" ()F and "traceTo" (Ljava/lang/String;)Z
// on `activity`, each when declared there; leaves no Java exception pending.
void registerTestNatives(JNIEnv* env, jclass activity);
