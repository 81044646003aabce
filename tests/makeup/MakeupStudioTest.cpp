// The makeup studio through the engine: the build (nodes, character, tool bar), the tool-bar pager
// table, tool buttons answering on the visible page only, the studio's catalogue table on the real
// screen (each category's request variables and key, the road of an unlock, item 10, the eyeliner
// and eyelash switch), the back key and Home.
#include <gtest/gtest.h>

#include "app/desktop/HostActivity.h"
#include "engine/core/Director.h"
#include "engine/store/UserStore.h"
#include "makeup/makeup_screen_playarea.h"
#include "menus/Setting_Playarea.h"
#include "tests/menus/MenuTestSupport.h"

namespace {

using engine::Vec2;
using Studio = makeup_screen_playarea;

// Every test starts on a freshly built studio with the recorded game lines cleared, so later
// checks see only what the test itself caused.
struct MakeupStudioTest : menus_test::MenuTest {
    Studio* studio = nullptr;
    void SetUp() override {
        studio = start<Studio>();
        ASSERT_NE(studio, nullptr);
        game.clear();
    }
    static void expectAt(const engine::Node* node, Vec2 expected) {
        EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3);
    }
    // Taps a tool button where it is drawn now.
    void tapToolButton(int k) { tapNode(studio->tool_buttons[k]); }
    // An item can be tapped only once its category is open, because until then it is parked at
    // (2000, 2000).
    void tapItem(int k, int i) { tapNode(studio->items[k][i]); }
    // The wait covers the lock that opening takes and the time the items need to reach the side
    // panel.
    void openByTool(int k) {
        tapToolButton(k);
        session().stepSeconds(0.85);
    }
    bool showing(int k, const std::string& image) const {
        return menus_test::showsImage(studio->category_layers[k], image);
    }
};

TEST_F(MakeupStudioTest, BuildsItsNodesInOrderWithTheGirlFullyDressed) {
    const std::vector<engine::Node*>& children = studio->getChildren();
    // Nine named nodes, then 90 for nine categories of ten items, then the settings panel.
    ASSERT_EQ(children.size(), 9u + 90u + 1u);
    const engine::Node* expected[] = {studio->background, studio->character,       studio->bottom_bar,
                                      studio->tool_layer, studio->page_back_arrow, studio->page_next_arrow,
                                      studio->side_panel, studio->side_prev_arrow, studio->side_next_arrow};
    // The list follows the order of adding, not the z order: the tool layer is fourth although its
    // z order is 100.
    for (size_t n = 0; n < std::size(expected); ++n) EXPECT_EQ(children[n], expected[n]) << n;
    EXPECT_EQ(studio->tool_layer->getLocalZOrder(), 100);
    EXPECT_EQ(children.back(), Setting_PlayareaMakeup);
    EXPECT_EQ(Setting_PlayareaMakeup->getLocalZOrder(), 5);
    expectAt(studio->character, {5, 0});
    EXPECT_EQ(studio->character->getContentSize(), engine::Size(384, 512));
    expectAt(studio->tool_layer, {0, 10});
    expectAt(studio->side_prev_arrow, {1500, 986.216309f});
    expectAt(studio->side_next_arrow, {1500, 315});
    // Categories count from 1, so 0 means that none is open; pages count from 1 as well.
    EXPECT_EQ(studio->active_category, 0);
    EXPECT_EQ(studio->down_next_var, 1);

    // Body, then shadow, lenses, liner, lash, blush, hair, earring, lips, tiara: all shown.
    const int layerOrder[] = {Studio::kEyeshadow, Studio::kEyeball, Studio::kEyeliner,
                              Studio::kEyelash,   Studio::kBlush,   Studio::kHair,
                              Studio::kEarring,   Studio::kLips,    Studio::kTiara};
    const std::vector<engine::Node*>& parts = studio->character->getChildren();
    ASSERT_EQ(parts.size(), 10u);
    EXPECT_EQ(parts[0], studio->body);
    // Index 0 is the body, hence the shift by one. A changed order would draw one layer over the
    // wrong one.
    for (size_t n = 0; n < std::size(layerOrder); ++n)
        EXPECT_EQ(parts[n + 1], studio->category_layers[layerOrder[n]]);
    for (engine::Node* part : parts) EXPECT_TRUE(part->isVisible());
    EXPECT_TRUE(showing(Studio::kHair, "MakeupView_Use_hair_01.png"));
    EXPECT_TRUE(showing(Studio::kTiara, "MakeupView_Use_tiara_03.png"));

    // Slot 0 is unused. Positions are in the tool layer's own space, three buttons to a page 768
    // wide: button 4 at x 898 lands on 130 once the layer has moved by -768, right where button 1
    // was.
    const Vec2 buttons[] = {{},          {130, 90},   {390, 100},  {650, 100},  {898, 100},
                            {1158, 100}, {1418, 100}, {1666, 100}, {1926, 100}, {2181, 90}};
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(studio->tool_buttons[k]->getParent(), studio->tool_layer);
        expectAt(studio->tool_buttons[k], buttons[k]);
    }
    // The side panel is empty: every item waits outside the view.
    for (int k = 1; k <= 9; ++k)
        for (int i = 1; i <= 10; ++i) expectAt(studio->items[k][i], {2000, 2000});
}

// Each case gives the page reached, where both arrows rest, and how many clicks and page log lines
// the taps leave. The back arrow rests mostly outside the left edge on page 1, and the next arrow
// is sent far off to x 7270 on page 3.
TEST_F(MakeupStudioTest, ThePagerStaysOnItsThreePages) {
    enum Tap { Next, Back };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
        int page;
        float backArrowX, nextArrowX;
        size_t clicks, logs;
    } cases[] = {
        {"two nexts", {Next, Next}, 3, 38.568504f, 7270, 2, 2},
        {"there and back", {Next, Next, Back, Back}, 1, -38.568504f, 727, 4, 2},
        {"back on page 1 only clicks", {Back, Back}, 1, -38.568504f, 727, 2, 0},
        {"back on page 1, then next", {Back, Next}, 2, 38.568504f, 727, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene puts every case back on page 1. The old studio pointer belongs to the
        // replaced scene, so it is fetched again after two frames.
        engine::Director::getInstance()->replaceScene(Studio::createScene());
        session().stepFrames(2);
        studio = screen<Studio>();
        ASSERT_NE(studio, nullptr);
        game.clear();
        for (Tap tap : c.taps) {
            // The page-back arrow is tapped on its visible part at the left edge.
            const engine::Rect back = studio->page_back_arrow->getBoundingBox();
            // The arrow's box is read before each tap because the arrow moves between x -38.57 and
            // 38.57 as the page changes.
            session().tap(tap == Next ? centreOf(studio->page_next_arrow)
                                      : Vec2{back.getMaxX() - 1, back.getMidY()});
            // Lets the slide finish, so that each tap meets the arrows at rest.
            session().stepSeconds(0.7);
        }
        EXPECT_EQ(studio->down_next_var, c.page);
        // Page 1 is at 0, page 2 at -768 and page 3 at -1536.
        EXPECT_NEAR(studio->tool_layer->getPositionX(), -768.0f * (c.page - 1), 1e-2);
        EXPECT_NEAR(studio->page_back_arrow->getPositionX(), c.backArrowX, 1e-3);
        EXPECT_NEAR(studio->page_next_arrow->getPositionX(), c.nextArrowX, 1e-3);
        // Each tap on an arrow clicks, even one that cannot turn the page: two backs on page 1
        // give two clicks and no log line.
        EXPECT_EQ(count("effect click.mp3 once"), c.clicks);
        size_t logs = 0;
        // Only forward turns write this line. Going 1, 2, 3, 2, 1 passes page 2 twice, yet the
        // expected sum is 2, not 3.
        for (int page = 2; page <= 3; ++page) logs += count("log down_next_var= " + std::to_string(page));
        EXPECT_EQ(logs, c.logs);
        EXPECT_FALSE(game.has("input off"));  // slides take no lock
    }
}

TEST_F(MakeupStudioTest, TwoQuickNextTapsSlideTogether) {
    tapNode(studio->page_next_arrow);  // page 2 starts sliding after 0.1 s
    tapNode(studio->page_next_arrow);  // the arrow is still there: page 3 at once
    // The page number changes with the tap and does not wait for the slide, so it is already 3
    // while the layer is still on its way.
    EXPECT_EQ(studio->down_next_var, 3);
    session().stepSeconds(0.3);
    // A loose bound that only shows the layer is moving; its exact place in the middle of two
    // overlapping slides is not fixed here.
    EXPECT_LT(studio->tool_layer->getPositionX(), -200);
    session().stepSeconds(0.4);
    // Both slides must count in full: two times -768 is -1536. If the second tap had cancelled the
    // first slide, the layer would stop short.
    EXPECT_NEAR(studio->tool_layer->getPositionX(), -1536, 1e-2);
}

TEST_F(MakeupStudioTest, ToolButtonsAnswerOnlyOnTheVisiblePage) {
    // Taken while page 1 is showing. The same screen point is then tapped on every page, so a
    // button hidden on another page would be caught answering.
    const Vec2 firstSlot = centreOf(studio->tool_buttons[1]);  // page 1's first button on screen
    struct Case {
        int nextTaps;
        int opened;
    } cases[] = {{0, Studio::kEyeball}, {1, Studio::kEyeshadow}, {1, Studio::kEarring}};
    // The cases build on each other: the screen is not rebuilt, so the taps 0, 1 and 1 lead to
    // pages 1, 2 and 3.
    for (const Case& c : cases) {
        for (int n = 0; n < c.nextTaps; ++n) {
            tapNode(studio->page_next_arrow);
            session().stepSeconds(0.7);
        }
        game.clear();
        session().tap(firstSlot);
        EXPECT_EQ(studio->active_category, c.opened);
        EXPECT_EQ(count("effect click.mp3 once"), 1u);
        // Opening a category locks input, unlike turning a page, so the time stepped next is also
        // needed before the following case can tap.
        EXPECT_TRUE(game.has("input off"));
        session().stepSeconds(0.85);
        // Items 1 to 5 share one column of the side panel; the later ones come in with the side
        // arrow.
        for (int i = 1; i <= 5; ++i)
            EXPECT_NEAR(studio->items[c.opened][i]->getPositionX(), 688.498901f, 1e-3);
    }
}

// Each category asks for its video through its own request flag and item number, and the item
// tapped in it is what the reward stores under its own key.
TEST_F(MakeupStudioTest, EachCategoryRequestsThroughItsOwnFlagNumberAndKey) {
    // Holds pointers to the game's global request variables, so that one loop can check every
    // category against its own pair.
    struct Case {
        int category;
        int* flag;
        int* number;
        const char* key;
    } cases[] = {
        {1, &getfree_EYE_LENCE_USE_var, &lence_count, "lence[4]"},
        {2, &getfree_EYE_LINER_USE_var, &liner_count, "liner[4]"},
        {3, &getfree_EYE_LASH_USE_var, &lash_count, "lash[4]"},
        {4, &getfree_EYE_SHADOW_USE_var, &shadow_count, "shadow[4]"},
        {5, &getfree_BLUSH_USE_var, &blush_count, "blush[4]"},
        {6, &getfree_HAIR_USE_var, &makeuphair_count, "makeuphair[4]"},
        {7, &getfree_EARING_USE_var, &makeupearing_count, "makeupearing[4]"},
        {8, &getfree_LIPS_USE_var, &lips_count, "lips[4]"},
        {9, &getfree_CROWN_USE_var, &makeupcrown_count, "makeupcrown[4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Opened directly instead of through its tool button, so the loop needs no paging to reach
        // categories 4 to 9.
        studio->openCategory(c.category);
        session().stepSeconds(0.85);
        // All categories write the same log line, so the lines of the previous round must go, or
        // they would satisfy the check below.
        game.clear();
        tapItem(c.category, 4);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(*c.number, 4);
        EXPECT_TRUE(game.has("log getfree_dress_var1"));
        // The reward has to find the category by its flag and the item by its number; a mix-up of
        // either would store another key and fail the next check.
        grantReward();
        EXPECT_TRUE(engine::UserStore::getInstance().getBoolForKey(c.key));
    }
}

TEST_F(MakeupStudioTest, RoadOfAnUnlockedLipstick) {
    openByTool(Studio::kLips);
    game.clear();
    tapItem(Studio::kLips, 4);
    EXPECT_EQ(lips_count, 4);
    EXPECT_EQ(getfree_LIPS_USE_var, 1);
    EXPECT_TRUE(game.has("log videos4"));
    EXPECT_TRUE(game.has("java callRewardedVideo ()V"));
    EXPECT_TRUE(game.has("log getfree_dress_var1"));
    // Item 4 is still locked, so the tap only asks for the video and the lips keep picture 06.
    EXPECT_TRUE(showing(Studio::kLips, "MakeupView_Use_Lips_06.png"));
    EXPECT_FALSE(game.has("input off"));

    grantReward();
    EXPECT_TRUE(engine::UserStore::getInstance().getBoolForKey("lips[4]"));
    // The reward stores the key but does not touch the badge; the studio hides it on its next
    // frame, when it looks at the store again.
    EXPECT_TRUE(studio->badges[Studio::kLips][4]->isVisible());
    session().stepFrames(1);
    EXPECT_FALSE(studio->badges[Studio::kLips][4]->isVisible());
    // Drops the lines of the request, so that the sound and the lock below can only come from
    // applying the item.
    game.clear();
    tapItem(Studio::kLips, 4);
    EXPECT_TRUE(showing(Studio::kLips, "MakeupView_Use_Lips_04.png"));
    EXPECT_TRUE(game.has("effect texture_change.mp3 once"));
    EXPECT_FALSE(game.has("log DRESS_USE_Else"));  // the lenses alone write it
    EXPECT_TRUE(game.has("input off"));            // the praise

    // Item 10, once unlocked, applies the image whose number has a 0 before it.
    session().stepSeconds(0.7);
    // Item 10 is not among the first five, so the side panel has to move on before it can be
    // tapped.
    tapNode(studio->side_next_arrow);
    session().stepSeconds(0.85);
    // Writing the key directly has the same effect as a reward, without the video request.
    engine::UserStore::getInstance().setBoolForKey("lips[10]", true);
    tapItem(Studio::kLips, 10);
    EXPECT_TRUE(showing(Studio::kLips, "MakeupView_Use_Lips_010.png"));
}

TEST_F(MakeupStudioTest, LensesLogEveryApplyAndLinerAndLashSwitchEachOther) {
    openByTool(Studio::kEyeball);
    // This test sets no key for item 3, and the tap still applies it at once: the item is free
    // from the start.
    tapItem(Studio::kEyeball, 3);
    EXPECT_TRUE(game.has("log DRESS_USE_Else"));
    EXPECT_TRUE(showing(Studio::kEyeball, "MakeupView_Use_Eyeball_03.png"));
    // Applying an item locks input for a moment; a tool tapped sooner would not answer.
    session().stepSeconds(0.7);

    openByTool(Studio::kEyelash);
    // Item 2 is locked, so the tap requests a video, but the lash layer already takes the place of
    // the liner. No wait follows, since a request takes no lock.
    tapItem(Studio::kEyelash, 2);  // locked: the switch happens all the same
    EXPECT_TRUE(studio->category_layers[Studio::kEyelash]->isVisible());
    EXPECT_FALSE(studio->category_layers[Studio::kEyeliner]->isVisible());
    EXPECT_EQ(getfree_EYE_LASH_USE_var, 1);

    openByTool(Studio::kEyeliner);
    tapItem(Studio::kEyeliner, 5);
    // The switch also works the other way: liner and lash are never both left showing after a tap
    // on either.
    EXPECT_TRUE(studio->category_layers[Studio::kEyeliner]->isVisible());
    EXPECT_FALSE(studio->category_layers[Studio::kEyelash]->isVisible());
    EXPECT_TRUE(showing(Studio::kEyeliner, "MakeupView_Use_EyeLiner_05.png"));

    // The lens family writes its lock-check lines for each unlocked item, every frame.
    engine::UserStore::getInstance().setBoolForKey("lence[2]", true);
    // The lash key is the counter-check: its badge disappears as well, but it must not add a
    // second set of log lines.
    engine::UserStore::getInstance().setBoolForKey("lash[2]", true);
    // Cleared right before a single frame, because the lines come back every frame and a longer
    // run would raise the counts above 1.
    game.clear();
    session().stepFrames(1);
    EXPECT_EQ(count("log lock_open_in method"), 1u);
    EXPECT_EQ(count("log getfree_cone_sidepanel method"), 1u);
    EXPECT_EQ(count("log getfree_cone_sidepanel outtttttttt"), 1u);
    EXPECT_FALSE(studio->badges[Studio::kEyelash][2]->isVisible());
}

TEST_F(MakeupStudioTest, BackKeyIsDeadForTheFirstSecondAndDuringALock) {
    session().back();
    EXPECT_TRUE(sceneSwitches().empty());
    session().stepSeconds(1.0);
    // Opening a category takes the input lock, and the back key pressed during it must be dropped,
    // not kept for later.
    tapToolButton(Studio::kBlush);
    session().back();
    EXPECT_TRUE(sceneSwitches().empty());
    // Outlasts the lock. The one switch found at the end comes from the third press alone.
    session().stepSeconds(0.7);
    session().back();
    EXPECT_TRUE(game.has("log You pressed back button"));
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});
}

TEST_F(MakeupStudioTest, SettingsPanelHomeLeadsToTheMap) {
    ASSERT_NE(Setting_PlayareaMakeup, nullptr);
    // The first tap needs 1.1 s to take effect before the second button can be used.
    tapNode(Setting_PlayareaMakeup->panel_items[1]);
    session().stepSeconds(1.1);
    tapNode(Setting_PlayareaMakeup->panel_items[2]);
    session().stepSeconds(0.5);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});
    // The switch is recorded when it begins, but the map is the running scene only after the
    // radial transition has ended.
    session().stepSeconds(1.1);
    EXPECT_EQ(runningClass(), "level_screen");
}

}  // namespace

namespace {

using ScaledStudioTest = menus_test::MenuTest;

// With the view shrunk toward its top, a tool button answers over the whole of its drawn picture:
// the touch correction stands for the layer's scale, so it is not applied a second time.
TEST_F(ScaledStudioTest, ToolButtonsAnswerWhereTheyAreDrawn) {
    // Must be set before the studio is built, which is why this test uses the plain menu fixture:
    // the other one builds the screen in SetUp.
    scale_view = 0.96f;  // known from an earlier screen
    auto* studio = start<makeup_screen_playarea>();
    ASSERT_NE(studio, nullptr);
    session().stepFrames(3);
    // Makes sure the scale really reached the screen; at scale 1 the taps below would prove
    // nothing.
    ASSERT_NEAR(studio->getScaleY(), 0.96f, 1e-6);
    engine::Sprite* button = studio->tool_buttons[makeup_screen_playarea::kEyelash];
    const engine::Size size = button->getContentSize();
    // Goes through the transforms of all parents, so the rectangle is the button as seen on
    // screen, shrunk to 0.96 of its height.
    const engine::Rect drawn = button->getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
    // Points near both edges matter: a scale applied twice would be 0.96 times 0.96, about 0.92,
    // and the shift could still leave the middle answering while an edge fails.
    for (float y : {drawn.getMinY() + 6, drawn.getMidY(), drawn.getMaxY() - 6}) {
        SCOPED_TRACE(y);
        // Reset so that each pass needs a hit of its own and cannot pass on the category opened by
        // the previous tap.
        studio->active_category = 0;
        session().tap({drawn.getMidX(), y});
        EXPECT_EQ(studio->active_category, makeup_screen_playarea::kEyelash);
        session().stepSeconds(0.7);
    }
}

}  // namespace
