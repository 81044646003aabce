// A game session's trace as a whole: its frame numbers never go back, the closing lines included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/UserStore.h"
#include "tests/engine/store/FaultVfs.h"
#include "tests/support/EngineSession.h"

namespace {

using testing_support::HeadlessGame;

unsigned long frameOf(const std::string& line) {
    return std::stoul(line.substr(0, line.find(' ')));
}

// A store that cannot be written keeps its changes pending to the end; the store's closing flush
// then comes after the last frame and carries that frame's number.
TEST(GameSessionTrace, ClosingLinesCarryTheLastFramesNumber) {
    testing_support::TempDir store;
    {
        engine::UserStore seeded;  // a first-run marker the launch rewrites
        seeded.open(store.str());
        seeded.setIntegerForKey("temp", 0);
        seeded.flush();
        seeded.close();
    }
    engine::testing_store::FaultVfs readOnly(engine::testing_store::Fault::ReadOnlyFolder);
    HeadlessGame game(testing_support::headlessOptions(store.str()));
    ASSERT_TRUE(game.session->launch());
    game.session->stepFrames(30);
    game.session.reset();  // the run ends with its closing lines
    const std::vector<std::string>& captured = game.lines;
    ASSERT_FALSE(captured.empty());
    EXPECT_EQ(testing_support::body(captured.back()), "store-flush");
    unsigned long previous = 0;
    for (const std::string& line : captured) {
        EXPECT_GE(frameOf(line), previous) << line;
        previous = frameOf(line);
    }
    EXPECT_EQ(frameOf(captured.back()), 30u);
}

}  // namespace
