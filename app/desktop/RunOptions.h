// Options of one run of the game program, parsed from the command line (scripts/play passes its
// arguments through). Desktop runs open a window; headless runs follow a script on a virtual clock.
// One table of options feeds both the parser's checks and the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

enum class RewardAnswer { Grant, Refuse };

struct RunOptions {
    bool headless = false;
    std::string scriptPath;  // headless: required
    std::string tracePath;   // empty: no trace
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

// Exit codes of the game program.
constexpr int kExitDone = 0;
constexpr int kExitCannotStart = 1;  // no display for a window, or the launch failed
constexpr int kExitBadInput = 2;     // a bad option, a malformed or unreadable script, an unwritable trace

struct ParseOutcome {
    enum class Kind { Run, Help, Bad };
    Kind kind = Kind::Run;
    std::string error;               // Bad: what is wrong
    std::vector<std::string> notes;  // Run: values taken with a fallback, each to be said once
};

// Parses argv into `options`; -h or --help asks for the usage text instead of a run.
ParseOutcome parseOptions(int argc, char** argv, RunOptions& options);

// Every option with its meaning, default and range, the script commands (as the script reader
// lists them) and the exit codes.
std::string usageText(std::string_view scriptCommands);

// `token` in single quotes for an error message, cut to its first 80 characters ("..." marks a cut).
std::string quoteToken(std::string_view token);

// The two ways into a run, both carried out by the game session's runner (tools/headless):
// runGame runs the game as the options say; runProgram parses argv, prints the usage for --help
// or a bad option, and then runs. Each returns the process exit code (kExit...).
int runGame(const RunOptions& options);
int runProgram(int argc, char** argv);

}  // namespace runner
