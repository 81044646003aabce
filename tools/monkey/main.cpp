// velmora_monkey [--seeds A,B,...] [--steps N] [--store DIR] [--assets DIR] [--expect-error TEXT]
//                [--hang-seconds S] [--verbose]
// Plays the game headless with one random player per seed and prints, per seed, the screens it
// entered; exits 1 when any seed fails (a crash or sanitizer report ends the process instead).
// A seed that does not finish an action within the hang limit (real time) is a hang.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/monkey/Monkey.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitHang = 3;
constexpr double kDefaultHangSeconds = 60;

// Written by main before each seed and read by the watchdog thread, hence atomic.
std::atomic<uint64_t> currentSeed{0};

// Ends the process when the player makes no progress for `limit` seconds of real time.
void watchForHangs(double limit) {
    // Polls from a detached thread, since the main thread cannot report its own hang. The thread
    // runs until the process ends, so one call covers all seeds.
    std::thread([limit] {
        // Progress starts at 0, so -1 makes the first poll count as a change and start the clock.
        long last = -1;
        auto since = std::chrono::steady_clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const long now = monkey::progress.load();
            const auto clock = std::chrono::steady_clock::now();
            // Any change restarts the clock. The counter is not reset between seeds, so the count
            // in the message covers the whole process.
            if (now != last) {
                last = now;
                since = clock;
            } else if (std::chrono::duration<double>(clock - since).count() > limit) {
                std::fprintf(
                    stderr, "monkey seed %llu: FAIL hang: no action finished in %.0f s (after %ld actions)\n",
                    static_cast<unsigned long long>(currentSeed.load()), limit, now);
                std::fflush(stderr);
                // _exit ends the process without running destructors or exit handlers, which could
                // block on the stuck main thread. It does not flush stdio either, hence the fflush
                // before it.
                _exit(kExitHang);
            }
        }
    }).detach();
}

// Appends to `seeds`, so a repeated option adds to the list. "1,2,3" gives three seeds; "1,,3"
// fails on the empty item and "1,x" on the leftover text.
bool parseSeeds(const std::string& text, std::vector<uint64_t>& seeds) {
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(item.c_str(), &end, 10);
        if (item.empty() || *end) return false;
        seeds.push_back(seed);
    }
    return !seeds.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint64_t> seeds;
    monkey::MonkeyOptions options;
    std::string storeRoot;
    double hangSeconds = kDefaultHangSeconds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Each value is checked in the condition, so a missing or invalid one falls through to the
        // bad option branch. `i` moves past the value only once it is accepted.
        if (arg == "--seeds" && hasValue && parseSeeds(argv[i + 1], seeds)) {
            ++i;
        } else if (arg == "--steps" && hasValue && std::atol(argv[i + 1]) > 0) {
            options.steps = std::atol(argv[++i]);
        } else if (arg == "--store" && hasValue) {
            storeRoot = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            options.assetDir = argv[++i];
        } else if (arg == "--expect-error" && hasValue) {
            options.expectedErrors.push_back(argv[++i]);
        } else if (arg == "--hang-seconds" && hasValue && std::atof(argv[i + 1]) > 0) {
            hangSeconds = std::atof(argv[++i]);
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            std::fprintf(stderr, "velmora_monkey: bad option '%s'\n", arg.c_str());
            return kExitUsage;
        }
    }
    if (seeds.empty()) seeds.push_back(1);
    // The process id in the default folder name keeps runs going on at the same time out of each
    // other's stores.
    if (storeRoot.empty())
        storeRoot = (std::filesystem::temp_directory_path() / ("velmora_monkey_" + std::to_string(getpid())))
                        .string();

    // Started before the first seed, so the time a launch takes counts towards the limit too.
    watchForHangs(hangSeconds);
    int failures = 0;
    for (const uint64_t seed : seeds) {
        currentSeed = seed;
        options.seed = seed;
        options.storeDir = (std::filesystem::path(storeRoot) / ("seed_" + std::to_string(seed))).string();
        // Clears what an earlier run left, so a seed starts on an empty store. Restarts within a
        // game happen inside play() and keep it.
        std::filesystem::remove_all(options.storeDir);
        std::filesystem::create_directories(options.storeDir);
        const monkey::MonkeyResult result = monkey::play(options);
        std::string screens;
        for (const std::string& screen : result.screens) screens += (screens.empty() ? "" : ", ") + screen;
        std::printf("monkey seed %llu: %s, %ld actions, %llu frames, %d launches, %zu screens entered: %s\n",
                    static_cast<unsigned long long>(seed), result.ok ? "ok" : "FAIL", result.stepsDone,
                    static_cast<unsigned long long>(result.frames), result.launches, result.screens.size(),
                    screens.c_str());
        // A failed seed does not stop the loop; the remaining seeds still play and the exit code
        // tells at the end.
        if (!result.ok) {
            std::printf("monkey seed %llu: FAIL at action %ld: %s\n", static_cast<unsigned long long>(seed),
                        result.actionAtFailure, result.failure.c_str());
            ++failures;
        }
        // Flushed per seed so that finished results are not lost if a later seed crashes or hangs.
        std::fflush(stdout);
    }
    std::filesystem::remove_all(storeRoot);
    return failures ? kExitFailed : 0;
}
