// The common screen mechanics: the view-scale chain frame by frame, touch correction, input lock,
// video-ad button, keypad delay and the touch-ended log.
#include <gtest/gtest.h>

#include "app/ScreenLayer.h"
#include "app/SharedState.h"
#include "app/desktop/HostActivity.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "tests/support/EngineSession.h"

using testing_support::HeadlessGame;

namespace {

// A screen with a button and the main menu's constants; it can start zoomed like the main menu.
struct ProbeScreen : ScreenLayer, ScreenFactory<ProbeScreen> {
    using ScreenFactory<ProbeScreen>::create;
    using ScreenLayer::lockInput;
    static inline bool zoomIn = false;
    static inline ViewScaleConstants constants = view_scale::kMainMenu;
    static inline bool keypadLater = false;
    engine::Sprite* video = nullptr;
    std::vector<engine::Vec2> began;

    bool init() override {
        if (!Layer::init()) return false;
        if (zoomIn) {
            setScale(2.0f);
            runAction(engine::ScaleTo::create(0.5f, 1.0f));
        }
        setUpDesignSpace();
        setTopAnchor();
        video = engine::Sprite::create("video_ads_button.png");
        video->setPosition(design(80, 130));
        addChild(video);
        startViewScaleChain(constants);
        registerTouchListener();
        if (keypadLater)
            enableKeypadAfter(input_lock::kKeypadDelay);
        else
            setKeypadEnabled(true);
        registerKeyListener();
        return true;
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        touch_point = correctedTouchPoint(touch);
        began.push_back(touch_point);
        if (video->getBoundingBox().containsPoint(touch_point)) videoButtonTapped();
        return true;
    }
    void backAction() override { engine::log("back action"); }
};

struct SkeletonTest : ::testing::Test {
    HeadlessGame game;
    ProbeScreen* screen = nullptr;
    void start() {
        engine::Scene* scene = ProbeScreen::createScene();
        screen = static_cast<ProbeScreen*>(scene->getChildren().front());
        ASSERT_TRUE(game.session->startWithScene(scene));
    }
    void TearDown() override {
        ProbeScreen::zoomIn = false;
        ProbeScreen::constants = view_scale::kMainMenu;
        ProbeScreen::keypadLater = false;
    }
};

TEST_F(SkeletonTest, ScaleIsAppliedTheFrameAfterTheQueryThatChangedIt) {
    setHostViewScale(1.0f);
    start();
    game.session->stepFrames(5);  // polling: one query a frame while the answer is 1.0
    EXPECT_EQ(game.count("java getScaleLevel ()F"), 4u);
    EXPECT_EQ(game.count("log continues call= 1.000000"), 4u);
    setHostViewScale(0.9f);
    game.session->stepFrames(4);
    long query = game.firstFrame("log Get Scale Height 0.900000");
    long notZero = game.firstFrame("log not zero call= 0.900000");
    long scaled = game.firstFrame("log torvin_VIEW_SCALE= 0.900000");
    ASSERT_GT(query, 0);
    EXPECT_EQ(notZero, query + 1);
    EXPECT_EQ(scaled, notZero + 1);
    EXPECT_NEAR(screen->getScaleY(), 0.9f, 1e-6);
    EXPECT_EQ(game.count("java getScaleLevel ()F"), 5u);  // no query once the factor is known
}

// A host answering 0 is taken as no answer: the screen keeps asking and stays visible at full size.
TEST_F(SkeletonTest, AZeroFactorLeavesTheScreenUnscaledAndStillAsking) {
    setHostViewScale(0.0f);
    start();
    game.session->stepFrames(30);
    EXPECT_EQ(scale_view, 1.0f);
    EXPECT_EQ(game.count("java getScaleLevel ()F"), 29u);
    EXPECT_EQ(game.count("log continues call= 1.000000"), 29u);
    EXPECT_FALSE(game.has("log not zero call= 0.000000"));
    EXPECT_EQ(game.count("error java: getScaleLevel ()F answered 0, not a view factor above 0; the screens "
                         "stay unscaled"),
              1u);
    EXPECT_EQ(screen->getScaleY(), 1.0f);
    setHostViewScale(0.8f);  // the host answers for real later
    game.session->stepFrames(4);
    EXPECT_NEAR(screen->getScaleY(), 0.8f, 1e-6);
}

TEST_F(SkeletonTest, LaterScreensSkipTheQueryAndAZoomedLayerWaitsForExactlyOne) {
    scale_view = 0.9f;  // known from an earlier screen
    ProbeScreen::zoomIn = true;
    start();
    game.session->stepFrames(20);
    EXPECT_FALSE(game.has("java getScaleLevel ()F"));
    EXPECT_TRUE(game.has("log not zero call= 0.900000"));
    EXPECT_FALSE(game.has("log torvin_VIEW_SCALE= 0.900000"));  // still zooming
    game.session->stepFrames(15);
    long scaled = game.firstFrame("log torvin_VIEW_SCALE= 0.900000");
    EXPECT_GE(scaled, 30);  // the 0.5 s zoom ended first
    game.session->stepFrames(2);
    EXPECT_NEAR(screen->getScaleY(), 0.9f, 1e-6);
    EXPECT_NEAR(screen->getScaleX(), 1.0f, 1e-6);
}

TEST_F(SkeletonTest, TouchCorrectionByThreshold) {
    struct Case {
        ViewScaleConstants constants;
        float factor, y, expected;
    } cases[] = {
        {view_scale::kMainMenu, 0.9f, 300, 260},   // under 1024: lowered by 40
        {view_scale::kMainMenu, 0.9f, 1024, 984},  // at the threshold
        {view_scale::kMoreGames, 0.9f, 600, 600},  // above 512
        {view_scale::kMoreGames, 0.9f, 512, 472},  // at 512
        {view_scale::kMoreGames, 0.9f, 300, 260},
        {view_scale::kMainMenu, 1.0f, 300, 300},  // no factor: never corrected
    };
    for (const Case& c : cases) {
        HeadlessGame g;
        scale_view = c.factor;
        ProbeScreen::constants = c.constants;
        engine::Scene* scene = ProbeScreen::createScene();
        auto* s = static_cast<ProbeScreen*>(scene->getChildren().front());
        g.session->startWithScene(scene);
        g.session->tap({500, c.y});
        ASSERT_EQ(s->began.size(), 1u);
        EXPECT_FLOAT_EQ(s->began[0].y, c.expected) << c.y;
        // Moved and ended points are never corrected.
        EXPECT_FLOAT_EQ(s->touch_point.y, c.y);
    }
}

TEST_F(SkeletonTest, VideoButtonLocksInputForPointEightSeconds) {
    start();
    engine::Node* spinner = engine::Node::create();
    screen->addChild(spinner);
    spinner->runAction(engine::RotateBy::create(1.0f, 360));
    game.session->tap({80, 130});
    EXPECT_EQ(game.count("java displayVideoAds ()V"), 1u);
    EXPECT_EQ(game.count("effect click.mp3 once"), 1u);
    EXPECT_TRUE(game.has("input off"));
    game.session->tap({80, 130});  // inside 0.8 s: nothing
    game.session->back();
    EXPECT_EQ(game.count("java displayVideoAds ()V"), 1u);
    EXPECT_FALSE(game.has("log back action"));
    float angle = spinner->getRotation();
    EXPECT_GT(angle, 0);  // actions go on during the lock
    game.session->stepSeconds(0.8);
    EXPECT_TRUE(game.has("input on"));
    game.session->back();
    EXPECT_TRUE(game.has("log You pressed back button"));
    EXPECT_TRUE(game.has("log back action"));
    game.session->tap({80, 130});
    EXPECT_EQ(game.count("java displayVideoAds ()V"), 2u);
}

// A screen replaced while its lock runs (a Home button's delayed switch, then a tool button's lock)
// must not leave the next screen without input; a lock of the next screen itself still holds.
TEST_F(SkeletonTest, ReplacedScreenEndsItsPendingLock) {
    start();
    game.session->tap({80, 130});
    ASSERT_TRUE(game.has("input off"));
    engine::Scene* next = ProbeScreen::createScene();
    auto* nextScreen = static_cast<ProbeScreen*>(next->getChildren().front());
    engine::Director::getInstance()->replaceScene(next);
    game.session->stepFrames(2);
    EXPECT_TRUE(game.has("input on"));
    game.session->tap({300, 600});
    EXPECT_EQ(nextScreen->began.size(), 1u) << "the next screen takes touches";

    nextScreen->lockInput(1.0f);
    engine::Scene* third = ProbeScreen::createScene();
    static_cast<ProbeScreen*>(third->getChildren().front())->lockInput(1.0f);
    engine::Director::getInstance()->replaceScene(third);
    game.session->stepFrames(2);
    game.clear();
    game.session->stepSeconds(0.5);
    EXPECT_FALSE(game.has("input on")) << "the third screen's own lock is still running";
    game.session->stepSeconds(0.6);
    EXPECT_TRUE(game.has("input on"));
}

TEST_F(SkeletonTest, KeypadAfterOneSecondAndOtherKeysDoNothing) {
    ProbeScreen::keypadLater = true;
    start();
    game.session->back();
    EXPECT_FALSE(game.has("log You pressed back button"));
    game.session->stepSeconds(1.0);
    engine::Director::getInstance()->queueKey(false, 42);
    game.session->stepFrames(1);
    EXPECT_FALSE(game.has("log You pressed back button"));
    game.session->back();
    EXPECT_EQ(game.count("log You pressed back button"), 1u);
}

TEST_F(SkeletonTest, TouchEndedLogsTheLocationEvenOffEveryButton) {
    start();
    game.session->tap({700, 900});
    EXPECT_TRUE(game.has("log x= 700.000000  y = 900.000000"));
}

}  // namespace
