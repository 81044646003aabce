// The input lock across screen changes: a transition switches input off at its start and on at its
// end, and a lock whose re-enable callback dies with its screen ends with that screen.
#include <gtest/gtest.h>

#include "app/ScreenLayer.h"
#include "engine/core/Transition.h"
#include "tests/support/EngineSession.h"

using testing_support::HeadlessGame;

namespace {

// A screen that counts the touches reaching it and can lock input from its set-up.
struct LockScreen : ScreenLayer, ScreenFactory<LockScreen> {
    using ScreenFactory<LockScreen>::create;
    static inline float lockInSetUp = 0;  // seconds; 0: none
    int touches = 0;
    bool init() override {
        if (!Layer::init()) return false;
        setUpDesignSpace();
        registerTouchListener();
        if (lockInSetUp > 0) lockInput(lockInSetUp);
        return true;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    using ScreenLayer::lockInput;
};

LockScreen* screenOf(engine::Scene* scene) {
    return static_cast<LockScreen*>(scene->getChildren().front());
}

struct InputLockTest : ::testing::Test {
    HeadlessGame game;
    LockScreen* first = nullptr;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    void SetUp() override {
        engine::Scene* scene = LockScreen::createScene();
        first = screenOf(scene);
        ASSERT_TRUE(game.session->startWithScene(scene));
    }
    void TearDown() override { LockScreen::lockInSetUp = 0; }
    // Taps the middle of the view; true when the running screen saw it.
    bool tapReaches() {
        auto* running = screenOf(engine::Director::getInstance()->getRunningScene());
        int before = running->touches;
        game.session->tap({384, 512});
        return running->touches == before + 1;
    }
};

TEST_F(InputLockTest, TransitionTurnsInputOffAtItsStartAndOnAtItsEnd) {
    engine::Scene* next = LockScreen::createScene();
    engine::Director::getInstance()->replaceScene(engine::TransitionRadialCW::create(1.0f, next));
    game.session->stepFrames(1);
    EXPECT_FALSE(dispatcher->isEnabled());
    EXPECT_TRUE(game.has("input off"));
    game.session->stepSeconds(1.0);
    EXPECT_FALSE(engine::Director::getInstance()->isTransitionRunning());
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(tapReaches());
}

// The in-game Home button: the map comes in through a transition 0.5 s after the tap; a 0.7 s lock
// taken in between dies with the play area, and the transition's end gives input back.
TEST_F(InputLockTest, LockTakenBeforeATransitionEndsWithIt) {
    first->scheduleOnce(
        [](float) {
            engine::Director::getInstance()->replaceScene(
                engine::TransitionRadialCW::create(1.0f, LockScreen::createScene()));
        },
        0.5f, "goto_levelScreen");
    game.session->stepSeconds(0.2);
    first->lockInput(0.7f);
    game.session->stepSeconds(2.0);
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(tapReaches());
}

TEST_F(InputLockTest, PlainReplacementEndsTheLockOfTheScreenThatTookIt) {
    first->lockInput(0.7f);
    EXPECT_FALSE(tapReaches());
    engine::Director::getInstance()->replaceScene(LockScreen::createScene());
    game.session->stepFrames(1);
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(tapReaches());
}

TEST_F(InputLockTest, LockOfTheIncomingScreenOutlivesTheOutgoingOne) {
    first->lockInput(0.7f);
    LockScreen::lockInSetUp = 1.0f;  // the new screen locks in its own set-up
    engine::Director::getInstance()->replaceScene(LockScreen::createScene());
    game.session->stepFrames(1);
    EXPECT_FALSE(dispatcher->isEnabled());
    game.session->stepSeconds(1.0);
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(tapReaches());
}

TEST_F(InputLockTest, LockHoldsForItsWholeTimeWhileItsScreenLives) {
    first->lockInput(0.7f);
    game.session->stepSeconds(0.5);
    EXPECT_FALSE(tapReaches());
    game.session->stepSeconds(0.3);
    EXPECT_TRUE(tapReaches());
}

}  // namespace
