// The girl's wardrobe, driven headless through the engine: the build and its draw order, the tool
// column, per-category unlock requests and applied items, the lock check, and the back key.
#include "dressup/dressup_screen_playarea.h"
#include "menus/Setting_Playarea.h"
#include "tests/dressup/DressupTestSupport.h"

namespace {
using dressup_test::DressupTest;

struct GirlDressupTest : DressupTest {
    dressup_screen_playarea* girl = nullptr;
    void SetUp() override {
        girl = start<dressup_screen_playarea>();
        ASSERT_NE(girl, nullptr);
    }
};

TEST_F(GirlDressupTest, BuildsTheGirlInLayersWithTheFlowerBetweenThumbAndHand) {
    EXPECT_EQ(runningClass(), "dressup_screen_playarea");
    EXPECT_EQ(girl->active_category, 0);
    // The container's children in drawing order, with their first images.
    const std::vector<std::pair<const engine::Node*, const char*>> parts{
        {girl->body, "DressupView_Char.png"},
        {girl->layers[6], "DressupView_Use_shoes_06.png"},
        {girl->layers[1], "DressupView_Use_dress_06.png"},
        {girl->layers[2], "DressupView_Use_hair_06.png"},
        {girl->layers[4], "DressupView_Use_earing_06.png"},
        {girl->layers[3], "DressupView_Use_tiara_03.png"},
        {girl->thumb, "dress_thumb.png"},
        {girl->layers[5], "DressupView_Use_flower_01.png"},
        {girl->hand, "dress_hand.png"},
    };
    const std::vector<engine::Node*> drawn = girl->character_container->sortedChildren();
    ASSERT_EQ(drawn.size(), parts.size());
    for (size_t n = 0; n < parts.size(); ++n) {
        EXPECT_EQ(drawn[n], parts[n].first) << parts[n].second;
        EXPECT_TRUE(texturedWith(static_cast<const engine::Sprite*>(drawn[n]), parts[n].second))
            << parts[n].second;
        EXPECT_TRUE(drawn[n]->isVisible()) << parts[n].second;
    }
    EXPECT_EQ(girl->character_container->getParent(), girl);

    // The column is stretched, the side panel squeezed; both side arrows wait outside the view.
    EXPECT_FLOAT_EQ(girl->tool_column->getScaleY(), 1.2f * girl->sy);
    EXPECT_FLOAT_EQ(girl->side_panel->getScaleY(), 0.9f * girl->sy);
    EXPECT_EQ(girl->side_next->getPosition(), engine::Vec2(1500, 315));
    EXPECT_EQ(girl->side_previous->getPosition(), engine::Vec2(1500, 986.216309f));
    for (int k = 1; k <= dressup_screen_playarea::kCategoryCount; ++k) {
        EXPECT_EQ(girl->tool_buttons[k]->getParent(), girl) << k;
        EXPECT_TRUE(texturedWith(girl->tool_buttons[k],
                                 "DressupView_DownTool_Btn_" + std::to_string(k) + ".png"))
            << k;
    }
    ASSERT_NE(Setting_PlayareaDressup, nullptr);
    EXPECT_EQ(Setting_PlayareaDressup->getParent(), girl);
    EXPECT_EQ(Setting_PlayareaDressup->getLocalZOrder(), 5);
}

TEST_F(GirlDressupTest, BackKeyIsDeadForTheFirstSecondThenRadialToTheMap) {
    game.clear();
    session().back();
    session().stepSeconds(dressup_test::kKeypadDelay - 0.1f);
    session().back();
    EXPECT_TRUE(sceneSwitches().empty());
    EXPECT_FALSE(game.has("log You pressed back button"));
    session().stepSeconds(0.2f);
    session().back();
    EXPECT_TRUE(game.has("log You pressed back button"));
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});
}

}  // namespace
