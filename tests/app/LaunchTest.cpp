// Start-up: the launch handler's steps in order, the first-run marker, and background/foreground.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/store/UserStore.h"
#include "tests/support/EngineSession.h"

using testing_support::HeadlessGame;

namespace {

// Returns the recorded lines in their order, minus those that begin with "log continues"; rfind
// with position 0 matches only at the start, so a line holding that text further in is kept.
std::vector<std::string> launchLines(const HeadlessGame& game) {
    std::vector<std::string> out;
    for (const auto& b : game.bodies())
        if (b.rfind("log continues", 0) != 0) out.push_back(b);
    return out;
}

// Runs a launch per stored value of "temp", each in a HeadlessGame of its own, and compares the
// whole trace, so an extra, missing or reordered step fails the case as well as a wrong marker.
TEST(Launch, FirstRunMarkerIsWrittenOnlyWhenItIsNotOne) {
    struct Case {
        const char* name;
        int stored;  // -1: absent
        bool rewritten;
    } cases[] = {{"absent", -1, true}, {"zero", 0, true}, {"two", 2, true}, {"one", 1, false}};
    for (const Case& c : cases) {
        HeadlessGame game;
        // The -1 case skips the store entirely, so launch meets a key that was never set rather
        // than one holding -1.
        if (c.stored >= 0) {
            engine::UserStore::getInstance().setIntegerForKey("temp", c.stored);
            engine::UserStore::getInstance().flush();
        }
        // Drops what the seeding above recorded; its store lines would otherwise precede the
        // launch steps and break the exact comparison.
        game.clear();
        ASSERT_TRUE(game.session->launch()) << c.name;
        std::vector<std::string> expected{"log native_app_init", "music mainmenu.mp3 loop",
                                          "music-volume 0.5", "effects-volume 1"};
        // The write and its flush belong after both volume lines and before the first screen runs.
        // With 1 already stored, neither line may appear.
        if (c.rewritten) {
            expected.push_back("store temp 1");
            expected.push_back("store-flush");
        }
        expected.push_back("run Loading_Screen");
        EXPECT_EQ(launchLines(game), expected) << c.name;
        EXPECT_EQ(engine::UserStore::getInstance().getIntegerForKey("temp"), 1);
    }
}

TEST(Launch, SetsUpTheViewAndKeepsTheMusicOverBackground) {
    HeadlessGame game;
    ASSERT_TRUE(game.session->launch());
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(director->getWinSize(), engine::Size(768, 1024));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(engine::GLView::getGLContextAttrs().depthBits, 24);
    EXPECT_EQ(engine::GLView::getGLContextAttrs().stencilBits, 8);

    game.session->stepFrames(10);
    engine::Application::getInstance()->applicationDidEnterBackground();
    uint64_t before = director->getTotalFrames();
    game.clear();
    game.session->stepFrames(600);  // nothing advances while stopped: no main menu at 11 s
    EXPECT_FALSE(game.has("scene HelloWorld plain"));
    engine::Application::getInstance()->applicationWillEnterForeground();
    // Neither handler touches the music.
    for (const auto& b : game.bodies()) EXPECT_EQ(b.rfind("music", 0), std::string::npos) << b;
    // 10 frames ran before the stop, so these 651 bring the total to 661, one past the 660 that
    // make 11 s at 1/60 s each.
    game.session->stepFrames(660 - 10 + 1);
    EXPECT_TRUE(game.has("scene HelloWorld plain"));
    EXPECT_GT(director->getTotalFrames(), before);
    EXPECT_EQ(engine::SimpleAudio::getInstance().currentMusic(), "mainmenu.mp3");
}

}  // namespace

// A Java host runs the init hook when it loads the module; its headless run must not run it again.
TEST(Launch, JavaHostRunDoesNotRunTheInitHookAgain) {
    engine::native_app_init(nullptr);  // what loading the module did
    runner::RunOptions options = testing_support::headlessOptions("");
    // With this set, launch must leave out the "log native_app_init" line that opens the trace in
    // the first-run test.
    options.keepInstalledJavaBridge = true;
    HeadlessGame game(options);
    ASSERT_TRUE(game.session->launch());
    EXPECT_EQ(game.count("log native_app_init"), 0u);
    EXPECT_TRUE(game.has("run Loading_Screen"));
}
