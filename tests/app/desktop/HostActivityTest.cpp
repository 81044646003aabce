// Desktop host activity: it answers every call of the game, the view scale follows the options and
// the script, a lacking method is skipped, and rewards come from the script (headless) or after the
// stand-in video (window runs), unless the options refuse them.
#include "app/desktop/HostActivity.h"

#include <gtest/gtest.h>

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "app/SharedStateForTests.h"
#include "engine/core/Director.h"
#include "engine/java/JavaBridge.h"
#include "engine/store/UserStore.h"
#include "tests/app/TraceLines.h"

namespace {

const std::string kRewardLine = "log get_free_item_video callRewardedVideo";

class HostActivityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetSharedStateForTests();
        engine::Director::getInstance()->mainLoopStep(0, false);  // this thread runs the engine
    }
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
    desktop::installDesktopHost(options(true));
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
    EXPECT_FALSE(desktop::quitRequested()) << "headless runs show no exit dialog";
}

TEST_F(HostActivityTest, ViewScaleFollowsTheOptionsAndTheScript) {
    runner::RunOptions run = options(true);
    run.hostViewScale = 0.85f;
    desktop::installDesktopHost(run);
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.85f);
    desktop::setHostViewScale(0.5f);
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.5f);

    desktop::removeHostMethod("getScaleLevel");
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.5f);
    EXPECT_EQ(trace.count("java-missing getScaleLevel ()F"), 1u);
}

TEST_F(HostActivityTest, HeadlessRewardsComeOnlyFromTheScript) {
    desktop::installDesktopHost(options(true));
    getfree_LIPS_USE_var = 1;
    lips_count = 6;
    AdmobHelper::hint_rewarded();
    for (int frame = 0; frame < 300; ++frame) desktop::updateHost(1.0f / 60);
    EXPECT_EQ(trace.count(kRewardLine), 0u);

    desktop::grantReward();
    EXPECT_EQ(trace.count(kRewardLine), 1u);
    EXPECT_TRUE(engine::UserStore::getInstance().getBoolForKey("lips[6]"));
}

TEST_F(HostActivityTest, WindowRunGrantsTheRewardWhenTheStandInVideoEnds) {
    desktop::installDesktopHost(options(false));
    AdmobHelper::hint_rewarded();
    AdmobHelper::hint_rewarded();  // a second request while the video plays changes nothing
    desktop::updateHost(1.0f);
    EXPECT_EQ(trace.count(kRewardLine), 0u);
    desktop::updateHost(1.1f);
    EXPECT_EQ(trace.count(kRewardLine), 1u);
    desktop::updateHost(5.0f);
    EXPECT_EQ(trace.count(kRewardLine), 1u);
}

TEST_F(HostActivityTest, WindowRunRefusingRewardsGrantsNothing) {
    runner::RunOptions run = options(false);
    run.rewards = runner::RewardAnswer::Refuse;
    desktop::installDesktopHost(run);
    AdmobHelper::hint_rewarded();
    desktop::updateHost(3.0f);
    EXPECT_EQ(trace.count(kRewardLine), 0u);
}

// A Java host that loaded the module keeps its own backend.
TEST_F(HostActivityTest, ARealJavaSideIsNotReplaced) {
    class JavaSide : public engine::java::Backend {
        bool getStaticMethodInfo(engine::java::MethodInfo&, const std::string&, const std::string&,
                                 const std::string&) override {
            return false;
        }
        void callStaticVoidMethod(const engine::java::MethodInfo&) override {}
        float callStaticFloatMethod(const engine::java::MethodInfo&) override { return 0; }
        void deleteLocalRef(engine::java::MethodInfo&) override {}
    };
    auto javaSide = std::make_unique<JavaSide>();
    engine::java::Backend* installed = javaSide.get();
    engine::java::setBackend(std::move(javaSide));
    desktop::installDesktopHost(options(true));
    EXPECT_EQ(&engine::java::backend(), installed);
    desktop::removeHostMethod("getScaleLevel");  // no host table to change
    EXPECT_EQ(&engine::java::backend(), installed);
}

}  // namespace
