// House pickers, both driven by one table of cases: the locked house's unlock request, a reward
// while shown, a key already true at build, where the badge hangs, overlapping houses, Home and back.
#include "app/desktop/HostActivity.h"
#include "engine/store/UserStore.h"
#include "menus/Dressup_level_screen.h"
#include "menus/Spa_level_Screen.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using menus_test::MenuTest;

// One row per house picker. The tests read what differs between the two pages from here and reach
// the sprites through their common base, HousePickerScreen.
struct Picker {
    const char* name;
    engine::Scene* (*createScene)();
    const char* unlockKey;
    // A pointer, so a check reads the global as it is after the tap and not as it was when the
    // table was built.
    int* requestFlag;
    const char* freeTarget;
    const char* lockedTarget;
    // True when the badge is a child of the locked house, false when it is a child of the page
    // itself.
    bool badgeOnLockedHouse;
};
const Picker kPickers[] = {
    {"Spa_level_Screen", &Spa_level_Screen::createScene, "leglevel", &getfree_Legspa_level_var,
     "spa_screen_playarea", "legspa_screen_playarea", false},
    {"Dressup_level_screen", &Dressup_level_screen::createScene, "boylevel", &getfree_boy_level_var,
     "dressup_screen_playarea", "boy_dressup_screen_playarea", true},
};

// WithParamInterface supplies GetParam() beside the usual menu fixture, so one test body runs for
// both rows.
struct HousePickerTest : MenuTest, ::testing::WithParamInterface<Picker> {
    HousePickerScreen* picker = nullptr;
    void build() {
        start(GetParam().createScene());
        picker = screen<HousePickerScreen>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(runningClass(), GetParam().name);
    }
    // The pages take the badge away by hiding it and by moving it to (2000, 2000). It counts as
    // shown only while neither has happened.
    bool badgeShown() const {
        return picker->lock_badge->isVisible() &&
               picker->lock_badge->getPosition() != engine::Vec2(2000, 2000);
    }
};

TEST_P(HousePickerTest, LockedHouseAsksForAVideoOnEveryTapAndStays) {
    build();
    ASSERT_TRUE(badgeShown());
    EXPECT_EQ(picker->lock_badge->getParent(),
              GetParam().badgeOnLockedHouse ? static_cast<engine::Node*>(picker->locked_house) : picker);
    EXPECT_EQ(picker->lock_badge->getLocalZOrder(), 200);
    // A value other than zero makes the expected log line "videos7", which shows that the counter
    // itself is printed.
    dress_count = 7;  // both pickers print the girl's dress counters
    game.clear();
    tapNode(picker->locked_house);
    const std::vector<std::string> bodies = game.bodies();
    // Gives the index of the first match, or bodies.size() when the line is absent. The chain
    // below therefore also catches missing lines: without the Java call its index is the size, and
    // nothing found later can be greater. The last line has no successor, so it is compared with
    // the size itself.
    auto at = [&](const std::string& line) {
        return std::find(bodies.begin(), bodies.end(), line) - bodies.begin();
    };
    EXPECT_LT(at("effect level_viewtap.mp3 once"), at("log videos7"));
    EXPECT_LT(at("log videos7"), at("java callRewardedVideo ()V"));
    EXPECT_LT(at("java callRewardedVideo ()V"), at("log getfree_dress_var0"));
    EXPECT_LT(at("log getfree_dress_var0"), static_cast<long>(bodies.size()));
    // The request is noted in this picker's own flag; the dress flag, which both pages only print,
    // stays 0.
    EXPECT_EQ(*GetParam().requestFlag, 1);
    EXPECT_EQ(getfree_dress_var, 0);

    // A request that is already pending doesn't block another one. The trace was not cleared after
    // the first tap, hence the count of 2.
    tapNode(picker->locked_house);
    EXPECT_EQ(count("java callRewardedVideo ()V"), 2u);
    EXPECT_TRUE(sceneSwitches().empty());
    // A scene change takes effect on a later frame, so a couple of frames must pass before the
    // page can be said to have stayed.
    session().stepFrames(2);
    EXPECT_EQ(runningClass(), GetParam().name);
    EXPECT_TRUE(badgeShown());
}

TEST_P(HousePickerTest, RewardWhileShownHidesTheBadgeNextFrameAndOpensTheHouse) {
    build();
    // The tap comes first so that the reward answers a request this page has made.
    tapNode(picker->locked_house);
    grantReward();  // the host reports the video as watched
    EXPECT_TRUE(engine::UserStore::getInstance().getBoolForKey(GetParam().unlockKey));
    // The reward writes the key at once, but the page learns of it only in its per-frame check, so
    // the badge is still up until a frame has run.
    EXPECT_TRUE(badgeShown());
    session().stepFrames(1);
    EXPECT_FALSE(picker->lock_badge->isVisible());
    EXPECT_EQ(picker->lock_badge->getPosition(), engine::Vec2(2000, 2000));
    // Drops the video request made by the first tap; otherwise the last check, that no video is
    // asked for, would find that one.
    game.clear();
    tapNode(picker->locked_house);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{std::string(GetParam().lockedTarget) + " plain"});
    EXPECT_FALSE(game.has("java callRewardedVideo ()V"));
}

TEST_P(HousePickerTest, KeyTrueAtBuildHidesTheBadgeOnTheFirstFrame) {
    // Must be set before build(), so the page finds the key true from its start and no reward
    // arrives while it is shown.
    engine::UserStore::getInstance().setBoolForKey(GetParam().unlockKey, true);
    build();
    EXPECT_FALSE(badgeShown());
    game.clear();
    tapNode(picker->locked_house);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{std::string(GetParam().lockedTarget) + " plain"});
    session().stepFrames(1);
    EXPECT_EQ(runningClass(), GetParam().lockedTarget);
}

TEST_P(HousePickerTest, FreeHouseOpensItsPlayArea) {
    build();
    game.clear();
    tapNode(picker->free_house);
    EXPECT_EQ(count("effect level_viewtap.mp3 once"), 1u);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{std::string(GetParam().freeTarget) + " plain"});
}

// The two house tests don't exclude each other, and the locked house is tested second. With the
// key true both branches switch scenes and the locked target, coming later, wins. With the key
// false the locked branch only asks for a video, so the free target stands. The tap sound plays
// twice either way.
TEST_P(HousePickerTest, TouchOnBothHousesRunsBothBranches) {
    for (bool unlocked : {true, false}) {
        SCOPED_TRACE(unlocked ? "key true" : "key false");
        engine::UserStore::getInstance().setBoolForKey(GetParam().unlockKey, unlocked);
        engine::Director::getInstance()->replaceScene(GetParam().createScene());
        session().stepFrames(2);
        picker = screen<HousePickerScreen>();
        ASSERT_NE(picker, nullptr);
        // Puts both houses on one spot so that a single touch falls inside each.
        picker->free_house->setPosition(picker->locked_house->getPosition());
        game.clear();
        tapNode(picker->locked_house);
        session().stepFrames(1);
        EXPECT_EQ(count("effect level_viewtap.mp3 once"), 2u);
        EXPECT_EQ(count("java callRewardedVideo ()V"), unlocked ? 0u : 1u);
        EXPECT_EQ(runningClass(), unlocked ? GetParam().lockedTarget : GetParam().freeTarget);
    }
}

TEST_P(HousePickerTest, HomeAndBackKeyRebuildTheMap) {
    build();
    game.clear();
    tapNode(picker->home_button);
    EXPECT_EQ(count("effect click.mp3 once"), 1u);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen plain"});
    // The full-screen ad belongs to the map's build, so one call shows that the map was built
    // once.
    EXPECT_EQ(count("java showFullAd ()V"), 1u);

    // The Home tap has already left the picker, so the back key needs a fresh one.
    engine::Director::getInstance()->replaceScene(GetParam().createScene());
    session().stepFrames(2);
    game.clear();
    session().back();
    EXPECT_TRUE(game.has("log You pressed back button"));
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen plain"});
}

// A broken house image is drawn as the stand-in, which a finger can hit: the face spa still opens
// (a house of no size could never be entered).
TEST(HousePickerWithBrokenImage, TheFaceSpaHouseStillOpens) {
    testing_support::TempDir assets;
    testing_support::mirrorAssetsWithBrokenFiles(assets.path(), {"face_spa_house.png"});
    runner::RunOptions options = menus_test::menuOptions("", "en", 1.0f);
    options.assetDir = assets.str();
    menus_test::MenuGame game(options);
    ASSERT_TRUE(game.session().startWithScene(Spa_level_Screen::createScene()));
    game.session().stepFrames(1);
    auto* picker = game.screen<HousePickerScreen>();
    ASSERT_NE(picker, nullptr);
    // Confirms that the replacement texture is in use; otherwise the tap below would prove nothing
    // about a broken image.
    EXPECT_TRUE(engine::TextureCache::getInstance().isStandIn(picker->free_house->getTexture().get()));
    EXPECT_EQ(game.trace().count("error cannot load image \"" + assets.str() +
                                 "/face_spa_house.png\": " + "Unsupported image format"),
              1u);
    game.clear();
    // A touch a little off the middle, as a finger would land.
    const engine::Rect box = picker->free_house->getBoundingBox();
    // The box is in the picker's coordinates, so the point is converted to world space before the
    // tap. It lies 12 units right of and 12 below the middle.
    game.session().tap(picker->convertToWorldSpace({box.getMidX() + 12, box.getMidY() - 12}));
    EXPECT_TRUE(game.has("scene spa_screen_playarea plain"));
}

// The row's name becomes the test suffix. Both are class names, which fits, as the framework
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Pickers, HousePickerTest, ::testing::ValuesIn(kPickers),
                         [](const ::testing::TestParamInfo<Picker>& info) { return info.param.name; });

}  // namespace
