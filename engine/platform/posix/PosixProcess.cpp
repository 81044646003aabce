// POSIX backend of the process-wide set-up (see Process.h).
#include <signal.h>

#include "engine/platform/Process.h"

namespace engine::platform {

void ignoreFileSizeLimitSignal() {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0) return;
    // With SA_SIGINFO the handler sits in sa_sigaction, so the flag is tested first. Every
    // non-default disposition, SIG_IGN included, is the host's choice and stays in place.
    const bool hostHandles = (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL;
    if (hostHandles) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace engine::platform
