// The boy's wardrobe, driven headless through the engine: the start with page A gliding in, the
// outfit picture, locked and unlocked outfits, the reward, and the back key.
#include "dressup/boy_dressup_screen_playarea.h"
#include "menus/Setting_Playarea.h"
#include "tests/dressup/DressupTestSupport.h"

namespace {
using dressup_test::DressupTest;

struct BoyDressupTest : DressupTest {
    boy_dressup_screen_playarea* screen = nullptr;
    void SetUp() override {
        screen = start<boy_dressup_screen_playarea>();
        ASSERT_NE(screen, nullptr);
    }
};

TEST_F(BoyDressupTest, StartsInOutfitSevenWithTheNextArrowShown) {
    EXPECT_EQ(runningClass(), "boy_dressup_screen_playarea");
    EXPECT_TRUE(texturedWith(screen->boy, "Boy_Dressup_Dress_7.png"));
    EXPECT_EQ(screen->side_next->getPosition(), engine::Vec2(683, 315));
    EXPECT_EQ(screen->side_previous->getPosition(), engine::Vec2(1500, 986.216309f));
    ASSERT_NE(Setting_PlayareaboyDressup, nullptr);
    EXPECT_EQ(Setting_PlayareaboyDressup->getParent(), screen);
    EXPECT_EQ(Setting_PlayareaboyDressup->getLocalZOrder(), 5);
}

TEST_F(BoyDressupTest, BackKeyIsDeadForTheFirstSecondThenRadialToTheMap) {
    game.clear();
    session().back();
    session().stepSeconds(dressup_test::kKeypadDelay - 0.1f);
    session().back();
    EXPECT_TRUE(sceneSwitches().empty());
    session().stepSeconds(0.2f);
    session().back();
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});
}

}  // namespace
