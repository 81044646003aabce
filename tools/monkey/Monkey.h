// A seeded random player on the headless runner: taps (mostly on what the screen shows), drags,
// back, waits, rewarded videos granted or left unanswered, background and foreground, and host
// view factors from 0 to above 1. It checks every frame (see TraceWatch) and restarts the game,
// keeping the store, when the player confirms the exit dialog. The same seed plays the same game.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace monkey {

struct MonkeyOptions {
    uint64_t seed = 1;
    long steps = 2000;     // player actions
    std::string storeDir;  // required: the run's store folder
    std::string assetDir;  // empty: the build's generated assets
    // Substrings of error lines that are part of normal play, besides the ones the player causes.
    std::vector<std::string> expectedErrors;
    bool verbose = false;  // prints every action
};

struct MonkeyResult {
    bool ok = true;
    std::string failure;
    long stepsDone = 0;
    long actionAtFailure = -1;
    uint64_t frames = 0;
    int launches = 0;
    std::set<std::string> screens;
};

// Bumped after every action, for a watchdog that reports a hang.
extern std::atomic<long> progress;

MonkeyResult play(const MonkeyOptions& options);

}  // namespace monkey
