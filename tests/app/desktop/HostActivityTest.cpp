// Desktop host activity: it answers every call of the game, the view scale follows the options and
// the script, a lacking method is skipped, rewards come from the script (headless) or after the
// stand-in video (window runs), unless the options refuse them, and its toasts leave what the screens
// show to tap or read as it was.
#include "app/desktop/HostActivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "app/SharedStateForTests.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/java/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/store/UserStore.h"
#include "puzzle_photo/photo_view_playarea.h"
#include "puzzle_photo/puzzle_playarea.h"
#include "spa/spa_screen_playarea.h"
#include "tests/app/TraceLines.h"
#include "tests/menus/MenuTestSupport.h"

namespace {

const std::string kRewardLine = "log get_free_item_video callRewardedVideo";

class HostActivityTest : public ::testing::Test {
  protected:
    void SetUp() override { resetSharedStateForTests(); }
    void TearDown() override {
        engine::Director::getInstance()->setOverlayDrawer(nullptr);
        engine::java::setBackend(nullptr);
        resetSharedStateForTests();
    }

    static runner::RunOptions options(bool headless) {
        runner::RunOptions result;
        result.headless = headless;
        return result;
    }

    TraceLines trace;
};

TEST_F(HostActivityTest, AnswersEveryCallOfTheGame) {
    installDesktopHost(options(true));
    for (void (*call)() :
         {AdmobHelper::getScale_View, AdmobHelper::hint_rewarded, AdmobHelper::showVideo,
          AdmobHelper::showAdFullScreen, AdmobHelper::AppLovin_FullAd, AdmobHelper::moreGames,
          AdmobHelper::rateUs, AdmobHelper::shareApp, AdmobHelper::ShareFb, AdmobHelper::shareTwitter,
          AdmobHelper::exitDialog, AdmobHelper::isDataConnection, AdmobHelper::game1_link,
          AdmobHelper::game2_link, AdmobHelper::game3_link, AdmobHelper::game4_link}) {
        call();
    }
    EXPECT_TRUE(trace.of("java-missing").empty());
    EXPECT_EQ(trace.of("java").size(), 16u);
    EXPECT_FALSE(quitRequested()) << "headless runs show no exit dialog";
}

TEST_F(HostActivityTest, ViewScaleFollowsTheOptionsAndTheScript) {
    runner::RunOptions run = options(true);
    run.hostViewScale = 0.85f;
    installDesktopHost(run);
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.85f);
    setHostViewScale(0.5f);
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.5f);

    removeHostMethod("getScaleLevel");
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.5f);
    EXPECT_EQ(trace.count("java-missing getScaleLevel ()F"), 1u);
}

TEST_F(HostActivityTest, HeadlessRewardsComeOnlyFromTheScript) {
    installDesktopHost(options(true));
    getfree_LIPS_USE_var = 1;
    lips_count = 6;
    AdmobHelper::hint_rewarded();
    for (int frame = 0; frame < 300; ++frame) updateHost(1.0f / 60);
    EXPECT_EQ(trace.count(kRewardLine), 0u);

    grantReward();
    EXPECT_EQ(trace.count(kRewardLine), 1u);
    EXPECT_TRUE(engine::UserStore::getInstance().getBoolForKey("lips[6]"));
}

TEST_F(HostActivityTest, WindowRunGrantsTheRewardWhenTheStandInVideoEnds) {
    installDesktopHost(options(false));
    AdmobHelper::hint_rewarded();
    AdmobHelper::hint_rewarded();  // a second request while the video plays changes nothing
    updateHost(1.0f);
    EXPECT_EQ(trace.count(kRewardLine), 0u);
    updateHost(1.1f);
    EXPECT_EQ(trace.count(kRewardLine), 1u);
    updateHost(5.0f);
    EXPECT_EQ(trace.count(kRewardLine), 1u);
}

TEST_F(HostActivityTest, WindowRunRefusingRewardsGrantsNothing) {
    runner::RunOptions run = options(false);
    run.rewards = runner::RewardAnswer::Refuse;
    installDesktopHost(run);
    AdmobHelper::hint_rewarded();
    updateHost(3.0f);
    EXPECT_EQ(trace.count(kRewardLine), 0u);
}

// The window stand-ins drawn after the scene: a dark full-window shade with a countdown bar during
// the video, a toast in the bottom right corner for a notice; both go when their time is over.
class HostOverlayTest : public HostActivityTest {
  protected:
    static constexpr int kWidth = 300, kHeight = 400;

    void SetUp() override {
        HostActivityTest::SetUp();
        auto renderer = engine::render::createHeadlessRenderer(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr);
        engine::Director::getInstance()->setOpenGLView(new engine::GLView(std::move(renderer)));
        installDesktopHost(options(false));
    }
    void TearDown() override {
        updateHost(10.0f);  // everything shown has ended
        engine::Director::getInstance()->setOpenGLView(nullptr);
        HostActivityTest::TearDown();
    }

    engine::Color4B pixelAt(float fx, float fy) {
        engine::Director::getInstance()->renderScene();
        engine::render::Image image;
        EXPECT_TRUE(engine::Director::getInstance()->getOpenGLView()->renderer()->readPixels(nullptr, image));
        int x = static_cast<int>(fx * image.width), y = static_cast<int>(fy * image.height);
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static bool isBlack(engine::Color4B c) { return c.r < 4 && c.g < 4 && c.b < 4; }
    // Near-white pixels (text) in the rows between two fractions of the window's height.
    int brightPixelsInBand(float fromY, float toY) {
        engine::Director::getInstance()->renderScene();
        engine::render::Image image;
        EXPECT_TRUE(engine::Director::getInstance()->getOpenGLView()->renderer()->readPixels(nullptr, image));
        int count = 0;
        for (int y = static_cast<int>(fromY * image.height); y < static_cast<int>(toY * image.height); ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                count += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return count;
    }
};

TEST_F(HostOverlayTest, VideoShadesTheWindowAndItsBarCountsDown) {
    EXPECT_TRUE(isBlack(pixelAt(0.02f, 0.02f)));
    AdmobHelper::hint_rewarded();
    engine::Color4B shade = pixelAt(0.02f, 0.02f);
    EXPECT_FALSE(isBlack(shade));
    EXPECT_LT(shade.r, 40) << "the shade is dark";
    engine::Color4B barEnd = pixelAt(0.75f, 0.56f);
    EXPECT_GT(barEnd.r, 200) << "a full bar at the start";

    updateHost(1.0f);
    EXPECT_LT(pixelAt(0.75f, 0.56f).r, 120) << "half the bar is gone after half the video";
    EXPECT_GT(pixelAt(0.25f, 0.56f).r, 200);

    updateHost(1.1f);
    EXPECT_TRUE(isBlack(pixelAt(0.02f, 0.02f)));
}

TEST_F(HostOverlayTest, NoticeShowsABriefToastInTheBottomRightCorner) {
    AdmobHelper::showVideo();
    EXPECT_FALSE(isBlack(pixelAt(0.9f, 0.978f)));
    EXPECT_TRUE(isBlack(pixelAt(0.5f, 0.1f))) << "never over the title";
    EXPECT_TRUE(isBlack(pixelAt(0.9f, 0.9f))) << "nor over the buttons above the bottom edge";
    EXPECT_TRUE(isBlack(pixelAt(0.5f, 0.965f))) << "nor over the caption at the bottom centre";
    EXPECT_TRUE(isBlack(pixelAt(0.02f, 0.02f))) << "only the toast is drawn";
    updateHost(1.6f);
    EXPECT_TRUE(isBlack(pixelAt(0.9f, 0.978f)));
}

// A toast over a real screen leaves what the child taps or reads as it was: the puzzle's tray with
// its pieces, the face spa's tool icons and the photo shoot's caption (under the long share toasts).
class HostNoticeOnScreenTest : public menus_test::MenuTest {
  protected:
    void TearDown() override {
        updateHost(10.0f);
        installDesktopHost(game.options);  // headless again: no overlay
    }

    engine::render::Image frame() {
        engine::Director::getInstance()->renderScene();
        engine::render::Image image;
        EXPECT_TRUE(engine::Director::getInstance()->getOpenGLView()->renderer()->readPixels(nullptr, image));
        return image;
    }
    void showNotice(void (*call)()) {
        runner::RunOptions window = game.options;
        window.headless = false;
        installDesktopHost(window);
        call();
    }
    // Pixels that differ between the two frames inside a box given in design units.
    static int changedPixels(const engine::render::Image& a, const engine::render::Image& b,
                             const engine::Rect& design) {
        const engine::Rect out =
            engine::Director::getInstance()->getOpenGLView()->designToOutput().applyToRect(design);
        int changed = 0;
        for (int y = std::max(0, static_cast<int>(out.getMinY()));
             y < std::min(a.height, static_cast<int>(out.getMaxY())); ++y)
            for (int x = std::max(0, static_cast<int>(out.getMinX()));
                 x < std::min(a.width, static_cast<int>(out.getMaxX())); ++x) {
                const size_t at = (static_cast<size_t>(y) * a.width + x) * 4;
                if (!std::equal(&a.rgba[at], &a.rgba[at] + 4, &b.rgba[at])) ++changed;
            }
        return changed;
    }
    void expectClear(const std::vector<engine::Rect>& keepClear, void (*call)()) {
        const engine::render::Image before = frame();
        showNotice(call);
        const engine::render::Image after = frame();
        EXPECT_GT(changedPixels(before, after, {0, 0, 768, 1024}), 0) << "the toast shows";
        for (const engine::Rect& box : keepClear)
            EXPECT_EQ(changedPixels(before, after, box), 0)
                << "box at (" << box.origin.x << ", " << box.origin.y << ") size " << box.size.width << " x "
                << box.size.height;
    }
    static engine::Rect worldBox(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent() ? node->getParent()->getNodeToWorldTransform().applyToRect(box) : box;
    }
};

TEST_F(HostNoticeOnScreenTest, KeepsOffThePuzzleTray) {
    auto* puzzle = start<puzzle_playarea>();
    ASSERT_NE(puzzle, nullptr);
    expectClear({worldBox(puzzle->tray_panel)}, AdmobHelper::moreGames);
}

TEST_F(HostNoticeOnScreenTest, KeepsOffTheSpaToolIcons) {
    auto* spa = start<spa_screen_playarea>();
    ASSERT_NE(spa, nullptr);
    std::vector<engine::Rect> icons;
    for (const engine::Sprite* icon : spa->tool_icons) icons.push_back(worldBox(icon));
    expectClear(icons, AdmobHelper::shareApp);
}

TEST_F(HostNoticeOnScreenTest, KeepsOffThePhotoStudioCaption) {
    ASSERT_NE(start<photo_view_playarea>(), nullptr);
    const engine::Rect caption{250, 5, 268, 40};  // "PHOTO STUDIO", centred at the bottom of the background
    expectClear({caption}, AdmobHelper::ShareFb);
}

engine::platform::Event windowEvent(engine::platform::Event::Type type, float x = 0, float y = 0,
                                    int key = 0) {
    engine::platform::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.keyCode = key;
    return e;
}

using EventType = engine::platform::Event::Type;

// Refused rewards: once its bar has run out, the stand-in video says for a moment that no reward is
// given, still covering the game, so a refused reward never looks like a granted one.
TEST_F(HostOverlayTest, RefusingVideoSaysAtItsEndThatNoRewardIsGiven) {
    engine::files::setAssetRoot(VELMORA_ASSET_DIR);  // the host's font
    for (runner::RewardAnswer answer : {runner::RewardAnswer::Grant, runner::RewardAnswer::Refuse}) {
        const bool refuse = answer == runner::RewardAnswer::Refuse;
        SCOPED_TRACE(refuse ? "refuse" : "grant");
        runner::RunOptions run = options(false);
        run.rewards = answer;
        installDesktopHost(run);
        AdmobHelper::hint_rewarded();
        EXPECT_EQ(brightPixelsInBand(0.58f, 0.66f), 0) << "nothing below the bar while the video plays";
        updateHost(2.05f);  // the bar has run out
        EXPECT_EQ(!isBlack(pixelAt(0.02f, 0.02f)), refuse) << "the video still covers the game";
        EXPECT_EQ(brightPixelsInBand(0.58f, 0.66f) > 20, refuse) << "a line of text below the bar";
        EXPECT_EQ(hostTakesEvent(windowEvent(EventType::TouchDown, 150, 200)), refuse);
        EXPECT_EQ(hostTakesEvent(windowEvent(EventType::TouchUp, 150, 200)), refuse);
        updateHost(1.0f);
        EXPECT_TRUE(isBlack(pixelAt(0.02f, 0.02f))) << "and then it ends";
        EXPECT_EQ(trace.count(kRewardLine), 1u) << "granted in the grant run only";
    }
}

// The stand-in video covers the game and takes every touch and key while it plays; the end of a
// touch that began on the game still reaches the game.
TEST_F(HostOverlayTest, VideoTakesEveryTouchAndKeyWhileItPlays) {
    EXPECT_FALSE(hostTakesEvent(windowEvent(EventType::TouchDown, 150, 200)));  // on the game
    AdmobHelper::hint_rewarded();
    EXPECT_TRUE(isBlack(pixelAt(0.5f, 0.5f)) == false);
    EXPECT_FALSE(hostTakesEvent(windowEvent(EventType::TouchMove, 150, 210)));
    EXPECT_FALSE(hostTakesEvent(windowEvent(EventType::TouchUp, 150, 210)));
    for (EventType type : {EventType::TouchDown, EventType::TouchMove, EventType::TouchUp, EventType::KeyDown,
                           EventType::KeyUp})
        EXPECT_TRUE(hostTakesEvent(windowEvent(type, 150, 200, engine::kKeyBack)));
    updateHost(2.1f);  // the video is over
    EXPECT_FALSE(hostTakesEvent(windowEvent(EventType::TouchDown, 150, 200)));
    EXPECT_FALSE(hostTakesEvent(windowEvent(EventType::TouchUp, 150, 200)));
}

// The exit question is drawn in the window without stopping the frame loop; it takes all input;
// Escape (the back key) answers "stay", a tap on Quit quits.
TEST_F(HostOverlayTest, ExitQuestionInTheWindow) {
    AdmobHelper::exitDialog();
    ASSERT_TRUE(exitQuestionShown());
    EXPECT_FALSE(isBlack(pixelAt(0.5f, 0.44f))) << "the question's panel";
    for (int frame = 0; frame < 120; ++frame) updateHost(1.0f / 60);  // time goes on meanwhile
    EXPECT_TRUE(exitQuestionShown());
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::TouchDown, 10, 10)));
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::TouchUp, 10, 10)));
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::KeyDown, 0, 0, engine::kKeyBack)));
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::KeyUp, 0, 0, engine::kKeyBack)));
    EXPECT_FALSE(exitQuestionShown());
    EXPECT_FALSE(quitRequested());

    AdmobHelper::exitDialog();
    pixelAt(0.5f, 0.5f);  // drawn at this window size
    // Quit is the right-hand button, just below the middle.
    const float quitX = kWidth * 0.7f, quitY = kHeight * 0.58f;
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::TouchDown, quitX, quitY)));
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::TouchUp, kWidth * 0.1f, quitY)));  // ended off it
    EXPECT_FALSE(quitRequested());
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::TouchDown, quitX, quitY)));
    EXPECT_TRUE(hostTakesEvent(windowEvent(EventType::TouchUp, quitX, quitY)));
    EXPECT_TRUE(quitRequested());
    EXPECT_FALSE(exitQuestionShown());
}

}  // namespace
