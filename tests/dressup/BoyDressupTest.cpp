// The boy's wardrobe, driven headless through the engine: the start with page A gliding in, the
// outfit picture and its image names, locked outfits, and the reward.
#include "app/desktop/HostActivity.h"
#include "dressup/boy_dressup_screen_playarea.h"
#include "menus/Setting_Playarea.h"
#include "tests/dressup/DressupTestSupport.h"

namespace {
using dressup_test::DressupTest;
using dressup_test::kSlotX;
using dressup_test::kSlotY;
constexpr int kOutfits = 1;  // the one category
// Items start here. x 2000 lies right of the slot column at about 688.5, so an item still gliding
// in has an x strictly between the two.
const engine::Vec2 kBuildPlace{2000, 895};

// `boy` and `catalogue` point to the same screen: the first gives the typed members, the second
// serves the base helpers such as tapItem and badgeShown, which dereference it. A failed assertion
// in SetUp keeps the test body from running on a null screen.
struct BoyDressupTest : DressupTest {
    boy_dressup_screen_playarea* boy = nullptr;
    void SetUp() override {
        boy = start<boy_dressup_screen_playarea>();
        ASSERT_NE(boy, nullptr);
        catalogue = boy;
    }
    // Items count from 1: outfits 1 to 5 make up page A, 6 to 10 page B.
    engine::Sprite* outfit(int i) const { return boy->items[kOutfits][i]; }
};

TEST_F(BoyDressupTest, StartsInOutfitSevenWithPageAGlidingIn) {
    EXPECT_EQ(runningClass(), "boy_dressup_screen_playarea");
    EXPECT_EQ(boy->active_category, kOutfits);
    EXPECT_TRUE(shows(boy->boy, "Boy_Dressup_Dress_7.png"));
    // The category's layer is the boy's own sprite, so applying an outfit swaps the whole picture
    // instead of laying a garment over it.
    EXPECT_EQ(boy->category_layers[kOutfits], boy->boy);
    expectAt(boy->side_next_arrow, {683, 315});
    expectAt(boy->side_prev_arrow, {1500, 986.216309f});
    ASSERT_NE(Setting_PlayareaboyDressup, nullptr);
    EXPECT_EQ(Setting_PlayareaboyDressup->getParent(), boy);
    EXPECT_EQ(Setting_PlayareaboyDressup->getLocalZOrder(), 5);
    EXPECT_FALSE(game.has("input off"));  // opening at the start takes no lock

    // Page A is on its way from the build place, page B waits there.
    for (int i = 1; i <= 5; ++i) {
        // The strict bounds hold only while the glide is under way, so they are checked before the
        // step below brings x down to kSlotX.
        EXPECT_LT(outfit(i)->getPositionX(), kBuildPlace.x) << i;
        EXPECT_GT(outfit(i)->getPositionX(), kSlotX) << i;
        EXPECT_FLOAT_EQ(outfit(i)->getScaleX(), 0.7f * boy->sx);
    }
    for (int i = 6; i <= 10; ++i) expectAt(outfit(i), kBuildPlace);
    session().stepSeconds(dressup_test::kGlide);
    for (int i = 1; i <= 5; ++i) expectAt(outfit(i), {kSlotX, kSlotY[i]});
}

TEST_F(BoyDressupTest, OutfitTenIsNamedWithoutAZeroAndOnlyItsTextureChanges) {
    EXPECT_TRUE(shows(outfit(10), "Boy_Dressup_Panel_Dress_10.png"));
    // The key must be stored before the tap, or a locked outfit would ask for a video instead of
    // being applied.
    engine::UserStore::getInstance().setBoolForKey("boydress[10]", true);
    tapNode(boy->side_next_arrow);
    session().stepSeconds(dressup_test::kGlide);
    const engine::Vec2 place = boy->boy->getPosition();
    const engine::Rect firstRect = boy->boy->getTextureRect();
    game.clear();
    tapItem(kOutfits, 10);
    EXPECT_EQ(boy_dress_count, 10);
    // at() gives the trace length for an absent line, so a missing first or middle line fails this
    // pair of comparisons as well.
    EXPECT_LT(at("log DRESS_USE_Else"), at("effect texture_change.mp3 once"));
    EXPECT_LT(at("effect texture_change.mp3 once"), at("input off"));
    EXPECT_TRUE(shows(boy->boy, "Boy_Dressup_Dress_10.png"));
    EXPECT_EQ(boy->boy->getPosition(), place);
    EXPECT_EQ(boy->boy->getTextureRect().size, firstRect.size);
    EXPECT_FLOAT_EQ(boy->boy->getScaleX(), boy->sx);
    EXPECT_NE(boy->praise_particle, nullptr);
    session().stepSeconds(0.5);  // the pop comes back to the outfits' own scale
    // The pop ends on the mean of both scales, not on the 0.7 * sx of the build: with sx 1 and sy
    // 0.9 that is 0.665 instead of 0.7.
    EXPECT_NEAR(outfit(10)->getScaleX(), 0.7f * (boy->sx + boy->sy) / 2, 1e-3);
}

TEST_F(BoyDressupTest, LockedOutfitRequestsAVideoAndChangesNothingElse) {
    session().stepSeconds(dressup_test::kGlide);
    // -1 is neither flag value, so a video method that is never called fails the check below.
    int flagAtVideo = -1;
    watchFlagAtVideo(&getfree_Boy_dress_var, &flagAtVideo);
    game.clear();
    tapItem(kOutfits, 4);
    const std::vector<std::string> expected{"effect click.mp3 once", "log videos4",
                                            "java callRewardedVideo ()V", "log Android callRewardedVideo",
                                            "log getfree_dress_var1"};
    EXPECT_EQ(eventLines(), expected);
    EXPECT_EQ(flagAtVideo, 1);  // set before the call
    // The number follows the tap even when the outfit stays locked: it is 4 here while the picture
    // still shows outfit 7.
    EXPECT_EQ(boy_dress_count, 4);
    EXPECT_TRUE(shows(boy->boy, "Boy_Dressup_Dress_7.png"));
    EXPECT_EQ(outfit(4)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(boy->praise_particle, nullptr);
    EXPECT_TRUE(badgeShown(kOutfits, 4));
}

TEST_F(BoyDressupTest, RewardHidesTheBadgeOnTheNextFrameAndTheNextTapAppliesTheOutfit) {
    session().stepSeconds(dressup_test::kGlide);
    tapItem(kOutfits, 4);
    grantReward();
    EXPECT_TRUE(engine::UserStore::getInstance().getBoolForKey("boydress[4]"));
    // The reward has stored the key, but the badge stays until the per-frame lock check reads it.
    EXPECT_TRUE(badgeShown(kOutfits, 4));
    game.clear();
    session().stepFrames(1);
    EXPECT_FALSE(badgeShown(kOutfits, 4));
    // badgeShown is also false for a visible badge moved to (2000, 2000); this line demands that
    // it is really hidden.
    EXPECT_FALSE(boy->badges[kOutfits][4]->isVisible());
    EXPECT_EQ(count("log getfree_cone_sidepanel method"), 1u);
    EXPECT_TRUE(badgeShown(kOutfits, 2));

    game.clear();
    tapItem(kOutfits, 4);
    EXPECT_TRUE(shows(boy->boy, "Boy_Dressup_Dress_4.png"));
    EXPECT_FALSE(game.has("java callRewardedVideo ()V"));
    EXPECT_TRUE(game.has("log DRESS_USE_Else"));
}

}  // namespace
