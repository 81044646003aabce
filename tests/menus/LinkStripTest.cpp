// Paged link strip on its three hosts: start places, the page table of the next and previous
// arrows with their equality-only bounds, stacking moves, the tiles and the houses off page 0.
#include <cmath>

#include "menus/Dressup_level_screen.h"
#include "menus/Spa_level_Screen.h"
#include "menus/level_screen.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using engine::Vec2;
using menus_test::MenuTest;

constexpr float kSettle = 0.6f;  // a 0.5 s slide and some

struct Host {
    const char* name;
    engine::Scene* (*createScene)();
};
// The names become suffixes of the generated test names, so they must stay unique and hold only
// letters, digits and underscores, or the suite fails to register.
const Host kHosts[] = {{"level_screen", &level_screen::createScene},
                       {"Spa_level_Screen", &Spa_level_Screen::createScene},
                       {"Dressup_level_screen", &Dressup_level_screen::createScene}};

struct LinkStripTest : MenuTest, ::testing::WithParamInterface<Host> {
    LinkStripScreen* strip = nullptr;
    void SetUp() override {
        start(GetParam().createScene());
        strip = screen<LinkStripScreen>();
        // The cast finds the strip through its shared base, so a host must derive from
        // LinkStripScreen. A fatal failure in SetUp also keeps the test body from running, which
        // spares the tests a null check.
        ASSERT_NE(strip, nullptr);
    }
    // Brings the next arrow into the view, where a previous tap would put it.
    void showNextArrow() { strip->next_menu->setPosition(700, 220); }
    // The centre is worked out at the moment of the tap, so the arrow must already be inside the
    // view. At its start place the next arrow is far outside it, hence showNextArrow() before the
    // first tap.
    void tapNext() { tapNode(strip->next_arrow); }
    void tapPrevious() { tapNode(strip->previous_arrow); }
    static void expectNear(Vec2 actual, Vec2 wanted, const char* what) {
        EXPECT_NEAR(actual.x, wanted.x, 0.01f) << what;
        EXPECT_NEAR(actual.y, wanted.y, 0.01f) << what;
    }
};

TEST_P(LinkStripTest, StartsAtPageZeroWithBothArrowsAtTheirStartPlaces) {
    EXPECT_EQ(strip->page_index, 0);
    // Eleven pages of 768, numbered 0 to 10. The four tiles stand in the middle of pages 7 to 10:
    // page 7 starts at 7 * 768 = 5376, and 5376 + 384 gives the first tile's 5760.
    EXPECT_EQ(strip->page_strip->getContentSize().width, 8448);
    EXPECT_EQ(strip->page_strip->getContentSize().height, 1024);
    EXPECT_EQ(strip->page_strip->getLocalZOrder(), 50);
    expectNear(strip->next_menu->getPosition(), {700000, 220}, "next");
    expectNear(strip->previous_menu->getPosition(), {-70, 220}, "previous");
    const float tileX[] = {5760, 6528, 7296, 8064};
    for (int i = 0; i < LinkStripScreen::kLinkTiles; ++i) {
        EXPECT_EQ(strip->link_tiles[i]->getParent(), strip->page_strip);
        expectNear(strip->link_tiles[i]->getPosition(), {tileX[i], 512}, "tile");
    }
}

TEST_P(LinkStripTest, NextTapsRunToPageTenWhereTheNextArrowLeavesTheView) {
    showNextArrow();
    const char* link[] = {"java game1_link ()V", "java game2_link ()V", "java game3_link ()V",
                          "java game4_link ()V"};
    for (int page = 1; page <= 10; ++page) {
        tapNext();
        session().stepSeconds(kSettle);
        EXPECT_EQ(strip->page_index, page);
        EXPECT_NEAR(strip->page_strip->getPositionX(), -768.0f * page, 0.01f);
        expectNear(strip->previous_menu->getPosition(), {70, 220}, "previous shown");
        // The next arrow moves out of the view on page 10 and stays at 700 on the pages before it.
        expectNear(strip->next_menu->getPosition(), page == 10 ? Vec2{1200, 220} : Vec2{700, 220}, "next");
        if (page >= 7) {  // the page's tile stands in the middle of the view
            game.clear();
            // On page 7 the strip is at -5376, so the tile at 5760 shows at x = 384. The same
            // screen point therefore hits a different tile on each page from 7 on, and page 7
            // pairs with link[0].
            session().tap({384, 512});
            EXPECT_EQ(count(link[page - 7]), 1u) << "page " << page;
            EXPECT_EQ(count("effect level_viewtap.mp3 once"), 1u);
            EXPECT_TRUE(sceneSwitches().empty());
            EXPECT_EQ(strip->page_index, page);
        }
    }
    game.clear();
    session().tap({700, 220});  // where the next arrow was: nothing there now
    EXPECT_EQ(strip->page_index, 10);

    tapPrevious();
    session().stepSeconds(kSettle);
    EXPECT_EQ(strip->page_index, 9);
    expectNear(strip->next_menu->getPosition(), {700, 220}, "next back in view");
}

TEST_P(LinkStripTest, PreviousParksOnlyOnLandingAtZeroAndHasNoLowerBound) {
    showNextArrow();
    tapNext();
    tapPrevious();  // back to 0: parked
    session().stepSeconds(kSettle);
    EXPECT_EQ(strip->page_index, 0);
    // The parking place (-200) differs from the start place (-70), so this also shows that the
    // arrow was moved by the landing and not merely left alone.
    expectNear(strip->previous_menu->getPosition(), {-200, 220}, "previous parked");
    expectNear(strip->next_menu->getPosition(), {700, 220}, "next");

    strip->previous_menu->setPosition(70, 220);  // a tap on the part that shows
    // Page numbers below zero push the strip to the right: page -3 puts it at +2304. The arrow
    // stays tappable because none of these landings is exactly 0.
    for (int page = -1; page >= -3; --page) {
        tapPrevious();
        session().stepSeconds(kSettle);
        EXPECT_EQ(strip->page_index, page);
        EXPECT_NEAR(strip->page_strip->getPositionX(), -768.0f * page, 0.01f);
        expectNear(strip->previous_menu->getPosition(), {70, 220}, "previous stays");
    }
    tapNext();  // to -2: the previous arrow is brought to (70, 220) again, not parked
    session().stepSeconds(kSettle);
    EXPECT_EQ(strip->page_index, -2);
    expectNear(strip->previous_menu->getPosition(), {70, 220}, "previous");
}

TEST_P(LinkStripTest, QuickTapsAddUpAndComeToRestAtTheirPage) {
    showNextArrow();
    tapNext();
    tapNext();  // two frames later, while the first slide runs
    EXPECT_EQ(strip->page_index, 2);
    // Two running actions mean that the second tap did not stop the first slide. Both shifts of
    // -768 must survive for the strip to rest at -1536.
    EXPECT_EQ(strip->page_strip->getNumberOfRunningActions(), 2u);
    session().stepSeconds(kSettle);
    EXPECT_NEAR(strip->page_strip->getPositionX(), -1536.0f, 0.01f);
    EXPECT_EQ(strip->page_strip->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Hosts, LinkStripTest, ::testing::ValuesIn(kHosts),
                         [](const ::testing::TestParamInfo<Host>& info) { return info.param.name; });

// Houses stay drawn in place but are tested in strip coordinates.
TEST_F(MenuTest, MapHousesMissOnEveryPageButZero) {
    level_screen* map = start<level_screen>();
    // The point is taken on page 0 and reused unchanged. On page 1 the strip is at -768, so a tap
    // at x is tested as x + 768 and passes the house by.
    const Vec2 spa = centreOf(map->houses[level_screen::kSpaHouse]);
    map->next_menu->setPosition(700, 220);
    for (int page = 1; page <= 2; ++page) {
        tapNode(map->next_arrow);
        session().stepSeconds(kSettle);
        game.clear();
        session().tap(spa);
        EXPECT_FALSE(game.has("effect level_viewtap.mp3 once")) << "page " << page;
        EXPECT_TRUE(sceneSwitches().empty()) << "page " << page;
    }
    map->previous_menu->setPosition(70, 220);
    tapNode(map->previous_arrow);
    tapNode(map->previous_arrow);
    session().stepSeconds(kSettle);
    ASSERT_EQ(map->page_index, 0);
    game.clear();
    session().tap(spa);
    // The same point works again on page 0, which proves that the earlier misses came from the
    // page and not from a badly aimed tap.
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"Spa_level_Screen plain"});
}

}  // namespace
