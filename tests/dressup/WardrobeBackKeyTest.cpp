// Both wardrobes' back key: dead for the first second and during the praise's input lock, then a
// radial return to the activity map.
#include "dressup/boy_dressup_screen_playarea.h"
#include "dressup/dressup_screen_playarea.h"
#include "tests/dressup/DressupTestSupport.h"

namespace {
using dressup_test::DressupTest;

struct Wardrobe {
    const char* name;
    engine::Scene* (*createScene)();
    int toolButton;  // opened first; 0: the catalogue is open from the start
};
const Wardrobe kWardrobes[] = {
    {"dressup_screen_playarea", &dressup_screen_playarea::createScene, 5},
    {"boy_dressup_screen_playarea", &boy_dressup_screen_playarea::createScene, 0},
};

struct WardrobeBackKeyTest : DressupTest, ::testing::WithParamInterface<Wardrobe> {};

TEST_P(WardrobeBackKeyTest, DeadForTheFirstSecondAndDuringThePraise) {
    start(GetParam().createScene());
    catalogue = screen<ItemCatalogueScreen>();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(runningClass(), GetParam().name);
    session().back();
    session().stepSeconds(dressup_test::kKeypadDelay - 0.1f);
    session().back();
    EXPECT_TRUE(sceneSwitches().empty());
    EXPECT_FALSE(game.has("log You pressed back button"));

    if (GetParam().toolButton)
        tapNode(screen<dressup_screen_playarea>()->tool_buttons[GetParam().toolButton]);
    session().stepSeconds(dressup_test::kGlide + 0.1f);
    tapItem(catalogue->active_category, 1);  // applied and praised: input locked
    EXPECT_NE(catalogue->praise_particle, nullptr);
    session().back();
    session().stepSeconds(dressup_test::kInputLock - 0.1f);
    session().back();
    EXPECT_TRUE(sceneSwitches().empty());

    session().stepSeconds(0.1f);
    session().back();
    EXPECT_TRUE(game.has("log You pressed back button"));
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});
}

INSTANTIATE_TEST_SUITE_P(Wardrobes, WardrobeBackKeyTest, ::testing::ValuesIn(kWardrobes),
                         [](const ::testing::TestParamInfo<Wardrobe>& info) { return info.param.name; });

}  // namespace
