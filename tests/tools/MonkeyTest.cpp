// The random player's trace checks (error lines, input left off after the last lock, screens
// entered) on hand-made traces, and a short seeded run that must pass and be repeatable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SharedStateForTests.h"
#include "tests/support/EngineSession.h"
#include "tools/monkey/Monkey.h"
#include "tools/monkey/TraceWatch.h"

namespace monkey {
namespace {

constexpr double kFrame = 1.0 / 60;

// Feeds lines, then frames from..to (inclusive) with the given lock state.
void frames(TraceWatch& watch, uint64_t from, uint64_t to, bool lockLive) {
    for (uint64_t f = from; f <= to; ++f) watch.onFrame(f, lockLive);
}

TEST(TraceWatch, ErrorLinesFailUnlessExpected) {
    struct Case {
        const char* line;
        bool fails;
    };
    const Case cases[] = {
        {"12 error cannot load particle file x.plist: file not found", true},
        {"12 error store: /tmp/a could not be opened", false},  // on the expected list below
        {"12 log error in the text of a log line", false},
        {"12 particle-missing x.plist", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TraceWatch watch(kFrame, {"could not be opened"});
        watch.onLine(c.line);
        EXPECT_EQ(watch.failed(), c.fails) << watch.failure();
    }
}

TEST(TraceWatch, InputOffFailsTwoSecondsAfterTheLastLockEnded) {
    // A lock that ends itself (pending re-enable) for 10 s: fine while pending, then 2 s of grace.
    TraceWatch watch(kFrame, {});
    watch.onLine("100 input off");
    frames(watch, 100, 700, true);
    frames(watch, 701, 700 + 120, false);
    EXPECT_FALSE(watch.failed()) << watch.failure();
    watch.onFrame(700 + 122, false);
    EXPECT_TRUE(watch.failed());
    EXPECT_NE(watch.failure().find("input off since frame 100"), std::string::npos) << watch.failure();

    // Turned back on in time: no failure, and a later lock starts its own clock.
    TraceWatch recovered(kFrame, {});
    recovered.onLine("100 input off");
    frames(recovered, 100, 400, false);  // 3 s hidden lock + 2 s grace = 300 frames
    recovered.onLine("400 input on");
    frames(recovered, 401, 2000, false);
    recovered.onLine("2000 input off");
    frames(recovered, 2000, 2290, false);
    EXPECT_FALSE(recovered.failed()) << recovered.failure();

    // Off with nothing pending: stuck once the hidden-lock allowance and the grace are used up.
    TraceWatch stuck(kFrame, {});
    stuck.onLine("10 input off");
    frames(stuck, 10, 10 + 60 * 5 + 2, false);
    EXPECT_TRUE(stuck.failed());
}

TEST(TraceWatch, CollectsScreensFromRunAndSceneLines) {
    TraceWatch watch(kFrame, {});
    for (const char* line : {"0 run Loading_Screen", "300 scene HelloWorld plain",
                             "500 scene level_screen radial", "900 scene HelloWorld plain"})
        watch.onLine(line);
    EXPECT_EQ(watch.screens(), (std::set<std::string>{"HelloWorld", "Loading_Screen", "level_screen"}));
}

MonkeyOptions optionsFor(uint64_t seed, long steps, const testing_support::TempDir& store) {
    MonkeyOptions options;
    options.seed = seed;
    options.steps = steps;
    options.storeDir = store.str();
    options.assetDir = VELMORA_ASSET_DIR;
    return options;
}

TEST(Monkey, ShortRunPassesAndTheSameSeedPlaysTheSameGame) {
    testing_support::TempDir store;
    MonkeyOptions options = optionsFor(7, 300, store);
    const MonkeyResult first = play(options);
    EXPECT_TRUE(first.ok) << first.failure;
    EXPECT_EQ(first.stepsDone, 300);
    EXPECT_GT(first.screens.size(), 2u) << "the player should get past the loading screen and the menu";
    testing_support::TempDir otherStore;
    options.storeDir = otherStore.str();
    const MonkeyResult again = play(options);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.screens, first.screens);
}

// Seed 14 sets the host's factor to 0 while the screens still ask for one: the game's error line
// for that answer is the player's own doing, not a failure.
TEST(Monkey, AHostFactorOfZeroThePlayerSetsIsNoFailure) {
    resetSharedStateForTests();  // the screens have no factor yet, as at process start
    testing_support::TempDir store;
    const MonkeyResult result = play(optionsFor(14, 60, store));
    EXPECT_TRUE(result.ok) << result.failure;
}

}  // namespace
}  // namespace monkey
