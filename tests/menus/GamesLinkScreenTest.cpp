// More-games page: the 512 touch threshold, the 0.2 s view scale, the rocking tiles and their links,
// the back button and the back key to the map.
#include "menus/GamesLink_Screen.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using engine::Vec2;
using menus_test::MenuTest;

using GamesLinkScreenTest = MenuTest;

// The point the touch-began handler tests, read before the touch ends (the ended callback stores the
// plain location).
Vec2 testedPoint(runner::GameSession& session, const GamesLink_Screen* page, Vec2 at) {
    session.queueTouchDown(at);
    session.stepFrames(1);
    const Vec2 tested = page->touch_point;
    session.queueTouchUp(at);
    session.stepFrames(1);
    return tested;
}

TEST_F(GamesLinkScreenTest, OnlyTheLowerHalfIsCorrectedWhileAFactorIsInForce) {
    scale_view = 0.9f;
    GamesLink_Screen* page = start<GamesLink_Screen>();
    struct Case {
        Vec2 touch, tested;
    };
    const Case cases[] = {{{300, 600}, {300, 600}}, {{300, 512}, {300, 472}}, {{300, 300}, {300, 260}}};
    for (const Case& c : cases) {
        const Vec2 tested = testedPoint(session(), page, c.touch);
        EXPECT_FLOAT_EQ(tested.x, c.tested.x);
        EXPECT_FLOAT_EQ(tested.y, c.tested.y) << "touch at y " << c.touch.y;
    }
}

TEST_F(GamesLinkScreenTest, NoFactorNoCorrection) {
    GamesLink_Screen* page = start<GamesLink_Screen>();
    EXPECT_FLOAT_EQ(testedPoint(session(), page, {300, 300}).y, 300);
}

TEST_F(GamesLinkScreenTest, KnownFactorShrinksThePageOverPointTwoSeconds) {
    scale_view = 0.9f;
    GamesLink_Screen* page = start<GamesLink_Screen>();
    session().stepFrames(3);  // chain: first delay, poll finds the factor, scale starts
    const float during = page->getScaleY();
    EXPECT_LT(during, 1.0f);
    EXPECT_GT(during, 0.9f);
    session().stepSeconds(0.25);
    EXPECT_FLOAT_EQ(page->getScaleY(), 0.9f);
    EXPECT_EQ(page->getAnchorPoint(), Vec2(0.5f, 1.0f));
}

TEST_F(GamesLinkScreenTest, EachTileCallsItsLinkAndThePageStays) {
    GamesLink_Screen* page = start<GamesLink_Screen>();
    session().stepSeconds(0.3);  // the tiles are rocking
    const char* links[] = {"java game1_link ()V", "java game2_link ()V", "java game3_link ()V",
                           "java game4_link ()V"};
    for (int i = 0; i < GamesLink_Screen::kTiles; ++i) {
        EXPECT_NE(page->tiles[i]->getRotation(), 0.0f);
        game.clear();
        tapNode(page->tiles[i]);
        EXPECT_EQ(count(links[i]), 1u) << "tile " << i + 1;
        EXPECT_EQ(count("effect level_viewtap.mp3 once"), 1u);
        EXPECT_TRUE(sceneSwitches().empty());
    }
    // Left and right columns swing in opposite senses.
    EXPECT_LT(page->tiles[0]->getRotation() * page->tiles[1]->getRotation(), 0.0f);
    EXPECT_LT(page->tiles[2]->getRotation() * page->tiles[3]->getRotation(), 0.0f);
}

TEST_F(GamesLinkScreenTest, BackButtonAndBackKeyRebuildTheMap) {
    GamesLink_Screen* page = start<GamesLink_Screen>();
    game.clear();
    tapNode(page->back_button);
    EXPECT_EQ(count("effect level_viewtap.mp3 once"), 1u);
    EXPECT_FALSE(game.has("effect click.mp3 once"));
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen plain"});

    engine::Director::getInstance()->replaceScene(GamesLink_Screen::createScene());
    session().stepFrames(2);
    game.clear();
    session().back();
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen plain"});
    EXPECT_FALSE(game.has("effect level_viewtap.mp3 once"));
}

}  // namespace
