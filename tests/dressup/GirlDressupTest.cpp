// The girl's wardrobe, driven headless through the engine: the build and its draw order, the tool
// column, per-category unlock requests and applied items, and the lock check's logs.
#include "app/desktop/HostActivity.h"
#include "dressup/dressup_screen_playarea.h"
#include "menus/Setting_Playarea.h"
#include "tests/dressup/DressupTestSupport.h"

namespace {
using dressup_test::DressupTest;
using dressup_test::kParkingX;
using dressup_test::kSlotX;
using dressup_test::kSlotY;
constexpr int kCategories = 6;  // dress, hair, tiara, earring, flower, shoes

// Sets up the wardrobe and shares it with the base helpers through `catalogue`, which has to be
// set before the first tapItem, layerShows or badgeShown. No category is open after SetUp, so a
// test calls open() or taps a tool button before it taps an item.
struct GirlDressupTest : DressupTest {
    dressup_screen_playarea* girl = nullptr;
    void SetUp() override {
        girl = start<dressup_screen_playarea>();
        ASSERT_NE(girl, nullptr);
        catalogue = girl;
    }
    // Taps tool button k and waits out the input lock and the glide.
    void open(int k) {
        // One wait covers both delays, as the glide (0.8 s) outlasts the input lock (0.7 s).
        // Afterwards items 1 to 5 of category k are in their slots and can be tapped.
        tapNode(girl->tool_buttons[k]);
        session().stepSeconds(dressup_test::kGlide);
    }
};

TEST_F(GirlDressupTest, BuildsTheGirlInLayersWithTheFlowerBetweenThumbAndHand) {
    EXPECT_EQ(runningClass(), "dressup_screen_playarea");
    // 0 means that no category is open yet; real categories count from 1, which is why the loops
    // here start at 1.
    EXPECT_EQ(girl->active_category, 0);
    // The container's children in drawing order, with their first images.
    const std::vector<std::pair<const engine::Node*, const char*>> parts{
        {girl->body, "DressupView_Char.png"},
        {girl->category_layers[6], "DressupView_Use_shoes_06.png"},
        {girl->category_layers[1], "DressupView_Use_dress_06.png"},
        {girl->category_layers[2], "DressupView_Use_hair_06.png"},
        {girl->category_layers[4], "DressupView_Use_earing_06.png"},
        {girl->category_layers[3], "DressupView_Use_tiara_03.png"},
        {girl->thumb, "dress_thumb.png"},
        {girl->category_layers[5], "DressupView_Use_flower_01.png"},
        {girl->hand, "dress_hand.png"},
    };
    // The sorted list is what counts for drawing: a later child covers an earlier one. The layers
    // do not follow the category numbers but come as 6, 1, 2, 4, 3, 5, with the thumb below the
    // flower and the hand above it.
    const std::vector<engine::Node*> drawn = girl->character_container->sortedChildren();
    // A fatal check, because the loop below indexes `drawn` by the length of `parts`.
    ASSERT_EQ(drawn.size(), parts.size());
    for (size_t n = 0; n < parts.size(); ++n) {
        EXPECT_EQ(drawn[n], parts[n].first) << parts[n].second;
        EXPECT_TRUE(shows(static_cast<const engine::Sprite*>(drawn[n]), parts[n].second)) << parts[n].second;
        EXPECT_TRUE(drawn[n]->isVisible()) << parts[n].second;
    }
    EXPECT_EQ(girl->character_container->getParent(), girl);

    // The column is stretched, the side panel squeezed; both side arrows wait outside the view and
    // so do all sixty items.
    EXPECT_FLOAT_EQ(girl->tool_column->getScaleY(), 1.2f * girl->sy);
    EXPECT_FLOAT_EQ(girl->side_panel->getScaleY(), 0.9f * girl->sy);
    expectAt(girl->side_next_arrow, {1500, 315});
    expectAt(girl->side_prev_arrow, {1500, 986.216309f});
    for (int k = 1; k <= kCategories; ++k) {
        EXPECT_EQ(girl->tool_buttons[k]->getParent(), girl) << k;
        EXPECT_TRUE(shows(girl->tool_buttons[k], "DressupView_DownTool_Btn_" + std::to_string(k) + ".png"))
            << k;
        // This is the place from the build only. Once a tool button has been tapped, items not in
        // use are found at kParkingX instead.
        for (int i = 1; i <= 10; ++i) expectAt(girl->items[k][i], {2000, 2000});
    }
    ASSERT_NE(Setting_PlayareaDressup, nullptr);
    EXPECT_EQ(Setting_PlayareaDressup->getParent(), girl);
    EXPECT_EQ(Setting_PlayareaDressup->getLocalZOrder(), 5);
}

TEST_F(GirlDressupTest, ToolButtonOpensPageAOfItsCategoryAndParksTheOtherFive) {
    // The order jumps back and forth, and the repeated 4 reopens a category that was left on page
    // B, which must bring back page A.
    for (int k : {3, 1, 6, 2, 5, 4, 4}) {
        SCOPED_TRACE(k);
        session().stepSeconds(0.1);
        game.clear();
        tapNode(girl->tool_buttons[k]);
        EXPECT_LT(at("effect click.mp3 once"), at("input off"));
        EXPECT_EQ(girl->active_category, k);
        // The arrow, the other categories and page B are checked before the glide is waited out:
        // they are put in place at once, and only page A takes its time.
        expectAt(girl->side_next_arrow, {683.50708f, 315});
        for (int other = 1; other <= kCategories; ++other)
            if (other != k)
                for (int i = 1; i <= 10; ++i) expectAt(girl->items[other][i], {kParkingX, kSlotY[1]});
        // Page B already waits at the heights of its slots, item 6 at slot 1 and item 10 at slot
        // 5, whereas the items of the other categories all share the height of slot 1.
        for (int i = 6; i <= 10; ++i) expectAt(girl->items[k][i], {kParkingX, kSlotY[i - 5]});
        session().stepSeconds(dressup_test::kGlide);
        for (int i = 1; i <= 5; ++i) expectAt(girl->items[k][i], {kSlotX, kSlotY[i]});
        tapNode(girl->side_next_arrow);  // page B: the next tool tap shows page A again
        session().stepSeconds(dressup_test::kGlide);
        expectAt(girl->items[k][6], {kSlotX, kSlotY[1]});
    }
}

// In a shrunk view the buttons answer at the corrected touch point itself (lowered by 40), not at
// that point taken into the shrunk layer's own space.
TEST_F(GirlDressupTest, ToolButtonsAnswerAtTheCorrectedPointInAShrunkView) {
    scale_view = 0.96f;  // the host has answered
    session().stepFrames(3);
    ASSERT_FLOAT_EQ(girl->getScaleY(), 0.96f * girl->sy);
    const engine::Rect box = girl->tool_buttons[1]->getBoundingBox();
    // With a box top at 300, the corrected point is 295 and the finger goes down at 335: above the
    // button on the screen, but inside it once lowered by 40.
    const float corrected = box.getMaxY() - 5;  // inside the box, near its top
    const float tapY = corrected + 40;
    // Guards the premise of the test: the tap converted into the layer's space misses the button,
    // so a hit below can't come from that conversion.
    ASSERT_GT(girl->convertToNodeSpace({box.getMidX(), tapY}).y, box.getMaxY());  // outside there
    session().tap({box.getMidX(), tapY});
    EXPECT_EQ(girl->active_category, 1);
}

TEST_F(GirlDressupTest, LockedItemRequestsDifferPerCategory) {
    // `flag` and `number` point at the game's globals, so the loop reads their values after each
    // tap, not those from when the table was built.
    struct Case {
        int category;
        const char* firstImage;
        int* flag;
        int* number;
        bool flagBeforeVideo;
        std::vector<std::string> lines;  // everything the tap writes, in order
    };
    // These five categories write nothing after the call. Their flag is still 0 while the video
    // method runs and 1 once the tap is done; for dresses it is 1 already during the call, and one
    // more log line follows.
    const std::vector<std::string> videoFirst{"effect click.mp3 once", "log videos4",
                                              "java callRewardedVideo ()V", "log Android callRewardedVideo"};
    const Case cases[] = {
        {1,
         "DressupView_Use_dress_06.png",
         &getfree_dress_var,
         &dress_count,
         true,
         {"effect click.mp3 once", "log videos4", "java callRewardedVideo ()V",
          "log Android callRewardedVideo", "log getfree_dress_var1"}},
        {2, "DressupView_Use_hair_06.png", &getfree_hair_var, &hair_count, false, videoFirst},
        {3, "DressupView_Use_tiara_03.png", &getfree_crown_var, &crown_count, false, videoFirst},
        {4, "DressupView_Use_earing_06.png", &getfree_earing_var, &earing_count, false, videoFirst},
        {5, "DressupView_Use_flower_01.png", &getfree_flower_var, &flower_count, false, videoFirst},
        {6, "DressupView_Use_shoes_06.png", &getfree_shoes_var, &shoes_count, false, videoFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        open(c.category);
        int flagAtVideo = -1;
        // The host keeps the address of flagAtVideo, which lives for one turn of the loop, so each
        // turn registers its own before tapping.
        watchFlagAtVideo(c.flag, &flagAtVideo);
        // Drops the click and lock lines written by open(), since eventLines must hold this tap
        // alone.
        game.clear();
        tapItem(c.category, 4);
        EXPECT_EQ(eventLines(), c.lines);
        // Each case has a flag of its own, so the 1 left behind by an earlier case can't be
        // mistaken for this one's.
        EXPECT_EQ(flagAtVideo, c.flagBeforeVideo ? 1 : 0);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(*c.number, 4);
        EXPECT_TRUE(layerShows(c.category, c.firstImage));
        EXPECT_EQ(girl->items[c.category][4]->getNumberOfRunningActions(), 0u);  // no pop
        EXPECT_TRUE(badgeShown(c.category, 4));
    }
    EXPECT_EQ(girl->praise_particle, nullptr);
}

TEST_F(GirlDressupTest, OnlyAnUnlockedEvenDressLogsDressUseElse) {
    struct Case {
        int category;
        int item;
        const char* applied;
        bool logs;
    };
    const Case cases[] = {
        {1, 3, "DressupView_Use_dress_03.png", false},   // odd dress
        {1, 10, "DressupView_Use_dress_010.png", true},  // unlocked even dress, 0 before the 10
        {2, 4, "DressupView_Use_hair_04.png", false},    // unlocked even hair
        {6, 2, "DressupView_Use_shoes_02.png", false},   // unlocked even shoes
    };
    auto& store = engine::UserStore::getInstance();
    // Item 3 gets no key and is applied all the same; the even items of the table need theirs
    // before the tap.
    for (const char* key : {"dress[10]", "hair[4]", "shoes[2]"}) store.setBoolForKey(key, true);
    // The 0 is put in front of the number without padding to a width: 3 gives 03 and 10 gives 010.
    // The boy's images go without it.
    EXPECT_TRUE(shows(girl->items[1][10], "DressupView_Panel_dress_010.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applied);
        open(c.category);
        // Items 6 to 10 are parked until the arrow turns to page B, so a tap on item 10 needs the
        // page turned and its glide finished.
        if (c.item > 5) {
            tapNode(girl->side_next_arrow);
            session().stepSeconds(dressup_test::kGlide);
        }
        // Taken before the tap: the new texture must be shown through the same rectangle as the
        // layer's first image, in origin as well as size.
        const engine::Rect firstRect = girl->category_layers[c.category]->getTextureRect();
        game.clear();
        tapItem(c.category, c.item);
        EXPECT_EQ(game.has("log DRESS_USE_Else"), c.logs);
        // Without the guard the cases that don't log would fail, as at() gives the trace length
        // for an absent line.
        if (c.logs) {
            EXPECT_LT(at("log DRESS_USE_Else"), at("effect texture_change.mp3 once"));
        }
        EXPECT_LT(at("effect texture_change.mp3 once"), at("input off"));  // then the praise
        EXPECT_TRUE(layerShows(c.category, c.applied));
        const engine::Rect rect = girl->category_layers[c.category]->getTextureRect();
        EXPECT_EQ(rect.origin, firstRect.origin);
        EXPECT_EQ(rect.size, firstRect.size);
        EXPECT_FALSE(game.has("java callRewardedVideo ()V"));
        // The praise has locked the input; without this wait the next turn's tool tap would come
        // during the lock.
        session().stepSeconds(dressup_test::kInputLock);
    }
}

TEST_F(GirlDressupTest, LockCheckHidesUnlockedBadgesAndLogsOnlyForDresses) {
    // The stored names differ from the image names: "crown" unlocks items of category 3, the
    // tiaras, and "earning" those of category 4.
    for (const char* key : {"dress[2]", "dress[8]", "hair[2]", "crown[10]", "earning[6]"})
        engine::UserStore::getInstance().setBoolForKey(key, true);
    game.clear();
    // Exactly one frame, because the check runs on every frame and a second one would repeat the
    // lines.
    session().stepFrames(1);
    // One opening line, then a pair for each unlocked dress: dresses 2 and 8 make 1 + 2 * 2 = 5
    // lines. The unlocked items of the other categories add none.
    const std::vector<std::string> expected{"log lock_open_in method", "log getfree_cone_sidepanel method",
                                            "log getfree_cone_sidepanel outtttttttt",
                                            "log getfree_cone_sidepanel method",
                                            "log getfree_cone_sidepanel outtttttttt"};
    std::vector<std::string> lockLines;
    // Reads the raw trace, since eventLines filters out these very polls.
    for (const std::string& line : game.bodies())
        if (line.rfind("log lock_open", 0) == 0 || line.rfind("log getfree_cone", 0) == 0)
            lockLines.push_back(line);
    EXPECT_EQ(lockLines, expected);
    for (auto [k, i] : {std::pair{1, 2}, {1, 8}, {2, 2}, {3, 10}, {4, 6}}) EXPECT_FALSE(badgeShown(k, i));
    // Unlocking works item by item: dress 4 and hair 4 keep their badges although other items of
    // their categories lost theirs.
    for (auto [k, i] : {std::pair{1, 4}, {2, 4}, {3, 2}, {5, 2}, {6, 2}}) EXPECT_TRUE(badgeShown(k, i));
}

}  // namespace
