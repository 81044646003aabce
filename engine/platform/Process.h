// Process-wide set-up that each host makes first, before the store or any other file is opened
// (the desktop program's main, the module's JNI load hook). The POSIX backend lives in posix/.
#pragma once

namespace engine::platform {

// A write past the process's file-size limit (ulimit -f) then fails with an error, which the store
// and the photo writer handle like a full disk, instead of ending the process (SIGXFSZ). A handler
// that the host already set for the signal (a Java VM has one) is kept.
void ignoreFileSizeLimitSignal();

}  // namespace engine::platform
