// Native methods of the module for test hosts: each is registered only when the host activity
// declares it, so a production host never sees them.
#pragma once

#include <jni.h>

#include <mutex>

// Registers "invokeBridge" (Ljava/lang/String;)Z, "scaleView" ()F and "traceTo" (Ljava/lang/String;)Z
// on `activity`, each when declared there; leaves no Java exception pending.
void registerTestNatives(JNIEnv* env, jclass activity);

// The module's headless run and its test entries take turns: a run owns the engine, the trace and
// the store until it ends.
// A test entry holds the returned lock for its whole call; it owns nothing while a run is going, and
// the entry then refuses its call. A run starting meanwhile waits for the entry to finish.
std::unique_lock<std::mutex> enterTestEntry();
// Marks a headless run as going; false (the run is refused) while another one is.
bool beginHeadlessRun();
void endHeadlessRun();
