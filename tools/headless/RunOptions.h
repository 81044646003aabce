// Options of one run of the game program, parsed from the command line (scripts/play passes its
// arguments through). Desktop runs open a window; headless runs follow a script on a virtual clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runner {

enum class RewardAnswer { Grant, Refuse };

struct RunOptions {
    bool headless = false;
    std::string scriptPath;  // headless: required
    std::string tracePath;   // headless: required
    std::string storeDir;    // empty: the per-user writable folder
    std::string assetDir;    // empty: the generated placeholder assets of the build
    std::optional<uint64_t> seed;
    std::string language;  // empty: from the environment
    bool logToStderr = false;
    // The desktop host's answer to the view-scale query. The desktop has no banner, so 1.0: no
    // scaling (the screens then ask every frame, as on a phone whose host never answers).
    float hostViewScale = 1.0f;
    RewardAnswer rewards = RewardAnswer::Grant;
    int windowWidth = 576, windowHeight = 768;
    // Keep the Java bridge backend already installed (a real JVM host) instead of the desktop host.
    bool keepInstalledJavaBridge = false;
};

// Parses argv; on a bad option writes the problem to `error` and returns false.
bool parseOptions(int argc, char** argv, RunOptions& options, std::string& error);

// Runs the game as the options say; returns the process exit code (0, or 2 for a malformed script).
int runGame(const RunOptions& options);

}  // namespace runner
