// The item catalogue machine through the engine, on a probe screen with two tables: a three-category
// table whose rows differ in every per-category field (switch, request order, logs), and a
// one-category table open from the start with its own scale, build place and patterns.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/SharedState.h"
#include "app/desktop/HostActivity.h"
#include "catalogue/ItemCatalogue.h"
#include "engine/core/Director.h"
#include "engine/java/JavaBridge.h"
#include "engine/store/UserStore.h"
#include "tests/support/EngineSession.h"

namespace {

using engine::Vec2;
using testing_support::HeadlessGame;

// Categories are numbered from 1, so category k is row k - 1. switchesOff names the category whose
// layer a tap on this row hides: 2 on the liner row and 1 on the lash row make the two exclude
// each other, while 0 matches no category. The patterns put a literal 0 before the number, so item
// 3 becomes "03" and item 10 becomes "010".
const CatalogueCategory kThreeRows[] = {
    {.panelPattern = "MakeupView_panel_eyeline_0%d.png",
     .appliedPattern = "MakeupView_Use_EyeLiner_0%d.png",
     .unlock = &unlock_requests::kEyeLiner,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = 2},  // 1 liner
    {.panelPattern = "MakeupView_Eyelash_panel_0%d.png",
     .appliedPattern = "MakeupView_Use_EyeLash_0%d.png",
     .unlock = &unlock_requests::kEyeLash,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::EveryItem,
     .lockCheckLogs = true,
     .switchesOff = 1},  // 2 lash
    {.panelPattern = "MakeupView_lips_panel_0%d.png",
     .appliedPattern = "MakeupView_Use_Lips_0%d.png",
     .unlock = &unlock_requests::kLips,
     .flagBeforeVideo = true,
     .flagLog = false,
     .applyLog = ApplyLog::WhenKeyTrue,
     .lockCheckLogs = false,
     .switchesOff = 0},  // 3 lips
};
constexpr int kThreeBuild[] = {1, 2, 3};
// The tap and lock-check orders differ from the build order and from each other, so the table does
// not depend on one shared sequence. The entries are category numbers, not row indexes.
constexpr int kThreeTap[] = {2, 1, 3};
constexpr int kThreeLockCheck[] = {3, 1, 2};
const CatalogueTable kThree{.categories = kThreeRows,
                            .buildOrder = kThreeBuild,
                            .tapOrder = kThreeTap,
                            .lockCheckOrder = kThreeLockCheck,
                            .itemScale = 0.8f,
                            .buildPlace = {2000, 2000},
                            .openAtStart = false};
// Indexed by category number, with slot 0 as filler. The tests on this table do not tap item 6, so
// a layer still showing image 06 proves that nothing was applied to it.
const char* const kThreeFirstImages[] = {"", "MakeupView_Use_EyeLiner_06.png",
                                         "MakeupView_Use_EyeLash_06.png", "MakeupView_Use_Lips_06.png"};

// The patterns have no leading zero here, so item 10 gives "Dress_10" where the three-row table
// would give "010".
const CatalogueCategory kOutfitRows[] = {
    {.panelPattern = "Boy_Dressup_Panel_Dress_%d.png",
     .appliedPattern = "Boy_Dressup_Dress_%d.png",
     .unlock = &unlock_requests::kBoyDress,
     .flagBeforeVideo = true,
     .flagLog = true,
     .applyLog = ApplyLog::WhenKeyTrue,
     .lockCheckLogs = true,
     .switchesOff = 0},
};
constexpr int kOne[] = {1};
// Differs from the other table in scale, build place and openAtStart, so a value fixed in the
// machine instead of read from the table would show up in one of the two.
const CatalogueTable kOutfits{.categories = kOutfitRows,
                              .buildOrder = kOne,
                              .tapOrder = kOne,
                              .lockCheckOrder = kOne,
                              .itemScale = 0.7f,
                              .buildPlace = {2000, 895},
                              .openAtStart = true};
const char* const kOutfitFirstImages[] = {"", "Boy_Dressup_Dress_7.png"};

// Smallest screen that runs the machine. The factory creates it without arguments, so the table
// and first images reach it through static members, which must be set before createScene() because
// the constructor already reads the table.
struct CatalogueProbe : ItemCatalogueScreen, ScreenFactory<CatalogueProbe> {
    using ScreenFactory<CatalogueProbe>::create;
    static inline const CatalogueTable* table = &kThree;
    static inline const char* const* firstImages = kThreeFirstImages;
    CatalogueProbe() : ItemCatalogueScreen(*table) {}
    // The design space is set up before the layers, since design() converts coordinates with it.
    // Layers are filled from index 1 to match the category numbers used in the tables.
    bool init() override {
        if (!Layer::init()) return false;
        setUpDesignSpace();
        for (size_t k = 1; k <= table->categories.size(); ++k) {
            category_layers[k] = engine::Sprite::create(firstImages[k]);
            category_layers[k]->setPosition(design(300, 500));
            addChild(category_layers[k]);
        }
        // The next arrow starts in view when a category is open from the start; otherwise it waits
        // parked until openCategory brings it in.
        addSideArrows(catalogue::kPreviousParked,
                      table->openAtStart ? catalogue::kNextShownOnPrevious : catalogue::kNextParked);
        SidePanel_Item(0.1f);
        scheduleLockCheck();
        registerTouchListener();
        setKeypadEnabled(true);
        return true;
    }
    // The three handlers all get the same point and none ends the chain, so one touch can serve an
    // arrow and an item alike. The point is corrected first because they compare it with positions
    // in the layer.
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        touch_point = correctedTouchPoint(touch);
        touchSideNextArrow(touch_point);
        touchSidePreviousArrow(touch_point);
        touchItems(touch_point);
        return true;
    }
};

// Heights of the five visible slots, with index 0 as filler. Items 1 to 5 use their own number and
// items 6 to 10 use i - 5, so item 7 sits in slot 2 at 778.56.
constexpr float kSlotY[] = {0, 895.36908f, 778.56134f, 660, 543, 426};
constexpr float kSlotX = 688.498901f;
// Column far to the right where hidden items wait. Parking changes their position and not their
// visibility.
constexpr float kParkingX = 6880.498901f;

// Starts the probe in a headless session. screen is a plain pointer to the scene's child, so it is
// usable only after start() and while that scene lives.
struct CatalogueTest : ::testing::Test {
    HeadlessGame game;
    CatalogueProbe* screen = nullptr;

    // The statics are set before createScene(), which constructs the probe from them. One frame is
    // stepped so that the first lock check has run when the test goes on. A failed assert here
    // leaves this helper but does not by itself stop the calling test.
    void start(const CatalogueTable& table = kThree, const char* const* firstImages = kThreeFirstImages) {
        CatalogueProbe::table = &table;
        CatalogueProbe::firstImages = firstImages;
        engine::Scene* scene = CatalogueProbe::createScene();
        screen = static_cast<CatalogueProbe*>(scene->getChildren().front());
        ASSERT_TRUE(game.session->startWithScene(scene));
        game.session->stepFrames(1);
    }
    // Static members outlast the fixture, so the defaults go back in place; otherwise a test that
    // used kOutfits would leave its table to later ones.
    void TearDown() override {
        CatalogueProbe::table = &kThree;
        CatalogueProbe::firstImages = kThreeFirstImages;
    }
    engine::Sprite* item(int k, int i) const { return screen->items[k][i]; }
    // Taps the centre of the item where it stands at this moment. Call it after the glide has
    // ended, or the point may be far from the slot. The tap itself advances the session by at
    // least one frame.
    void tapItem(int k, int i) {
        const engine::Rect box = item(k, i)->getBoundingBox();
        game.session->tap({box.getMidX(), box.getMidY()});
    }
    // Opens a category and waits out its lock and glide.
    void open(int k) {
        screen->openCategory(k);
        // The lock lasts 0.7 s and the glide 0.8 s, so 0.85 s covers both with a little to spare.
        game.session->stepSeconds(0.85);
    }
    // Compares texture pointers, which relies on the cache returning the same texture object for
    // the same file name.
    bool showing(int k, const std::string& image) const {
        return screen->category_layers[k]->getTexture() ==
               engine::TextureCache::getInstance().addImage(image);
    }
    // Index of the first log line equal to this one, used to compare order. A line that was not
    // logged gives the number of lines, which is greater than any real index, so EXPECT_LT fails
    // when its left line is missing.
    size_t at(const std::string& line) const {
        const std::vector<std::string> b = game.bodies();
        return std::find(b.begin(), b.end(), line) - b.begin();
    }
    // The small tolerance absorbs float rounding from the scaling and the glides.
    static void expectAt(const engine::Node* node, Vec2 expected) {
        EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3);
    }
};

TEST_F(CatalogueTest, BuildPutsEveryItemAtItsBuildPlaceWithBadgesOnEvenItemsOnly) {
    start();
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 10; ++i) {
            ASSERT_NE(item(k, i), nullptr);
            expectAt(item(k, i), {2000, 2000});
            // Each axis has its own screen factor at build time; the pop animation later uses the
            // mean of the two.
            EXPECT_FLOAT_EQ(item(k, i)->getScaleX(), 0.8f * screen->sx);
            if (i % 2 == 0) {
                ASSERT_NE(screen->badges[k][i], nullptr);
                // The badge is a child of its item, so (40, 30) counts from the item's own origin
                // and the badge travels along when the item moves.
                EXPECT_EQ(screen->badges[k][i]->getParent(), item(k, i));
                expectAt(screen->badges[k][i], {40, 30});
                EXPECT_TRUE(screen->badges[k][i]->isVisible());
            } else {
                EXPECT_EQ(screen->badges[k][i], nullptr);
            }
        }
    // 0 stands for no open category, which is free because numbering starts at 1.
    EXPECT_EQ(screen->active_category, 0);
    // Item 10 takes a 0 before its number like the others.
    EXPECT_EQ(item(3, 10)->getTexture(),
              engine::TextureCache::getInstance().addImage("MakeupView_lips_panel_010.png"));
}

TEST_F(CatalogueTest, OpeningGlidesPageAInLocksInputAndParksTheRest) {
    start();
    game.clear();
    screen->openCategory(2);
    EXPECT_TRUE(game.has("input off"));
    EXPECT_EQ(screen->active_category, 2);
    expectAt(screen->side_next_arrow, {683.50708f, 315});
    expectAt(screen->side_prev_arrow, {1500, 315});  // at the next arrow's height
    // Page B waits in the parking column, each item already at its slot height: item 8 at slot 3,
    // y = 660.
    for (int i = 6; i <= 10; ++i) expectAt(item(2, i), {kParkingX, kSlotY[i - 5]});
    // Items of the other categories are stacked together at the height of slot 1, not spread over
    // the slots. Reopening a category therefore starts from a single point.
    for (int k : {1, 3})
        for (int i = 1; i <= 10; ++i) expectAt(item(k, i), {kParkingX, kSlotY[1]});
    // The first opening glides in from the build place: halfway there after 0.4 s.
    game.session->stepSeconds(0.4);
    // Halfway between 2000 and 688.5 is about 1344. The margin of 20 allows for the frame at which
    // the glide begins.
    EXPECT_NEAR(item(2, 3)->getPositionX(), (2000 + kSlotX) / 2, 20);
    game.session->stepSeconds(0.3);
    // 0.4 + 0.3 = 0.7 s: input returns while the glide still has 0.1 s to run.
    EXPECT_TRUE(game.has("input on"));
    game.session->stepSeconds(0.1);
    for (int i = 1; i <= 5; ++i) expectAt(item(2, i), {kSlotX, kSlotY[i]});

    // A later opening glides in from the parking column.
    open(1);
    screen->openCategory(2);
    game.session->stepSeconds(0.4);
    // From 6880.5 to 688.5 the midpoint is about 3784.5. The way is some 6192 units instead of
    // 1312, so the same timing difference shifts x further and the margin is wider.
    EXPECT_NEAR(item(2, 3)->getPositionX(), (kParkingX + kSlotX) / 2, 60);
    // Item 3 starts from the stack at slot 1 and ends in slot 3: (895.37 + 660) / 2 is about
    // 777.7.
    EXPECT_NEAR(item(2, 3)->getPositionY(), (kSlotY[1] + kSlotY[3]) / 2, 5);
}

TEST_F(CatalogueTest, SideArrowsSwapThePagesAndTheArrows) {
    start();
    // No category yet: the arrows move, nothing else.
    screen->sideNextArrowHit();
    expectAt(screen->side_next_arrow, {1500, 315});
    // The previous arrow is shown near the top at y 986.2, while the next arrow belongs at 315.
    expectAt(screen->side_prev_arrow, {683.50708f, 986.216309f});
    expectAt(item(1, 6), {2000, 2000});

    // Opening a category also resets the arrows: the hit above had parked the next arrow, and it
    // must be back in view to be tapped below.
    open(3);
    game.clear();
    // Goes through a real touch this time, so the probe's touch handler and the arrow's hit test
    // are covered too.
    const engine::Rect next = screen->side_next_arrow->getBoundingBox();
    game.session->tap({next.getMidX(), next.getMidY()});
    EXPECT_EQ(game.count("effect click.mp3 once"), 1u);
    EXPECT_FALSE(game.has("input off"));  // paging takes no lock
    expectAt(screen->side_next_arrow, {1500, 315});
    expectAt(screen->side_prev_arrow, {683.50708f, 986.216309f});
    // The outgoing page jumps to the parking column without a glide and keeps its slot heights,
    // unlike the stack made when another category is opened.
    for (int i = 1; i <= 5; ++i) expectAt(item(3, i), {kParkingX, kSlotY[i]});
    game.session->stepSeconds(0.8);
    for (int i = 6; i <= 10; ++i) expectAt(item(3, i), {kSlotX, kSlotY[i - 5]});

    screen->sidePreviousArrowHit();
    expectAt(screen->side_next_arrow, {683, 315});  // not 683.50708 as after opening
    // The previous arrow parks at its own height here, whereas opening a category parks it at 315.
    expectAt(screen->side_prev_arrow, {1500, 986.216309f});
    for (int i = 6; i <= 10; ++i) expectAt(item(3, i), {kParkingX, kSlotY[i - 5]});
    game.session->stepSeconds(0.8);
    for (int i = 1; i <= 5; ++i) expectAt(item(3, i), {kSlotX, kSlotY[i]});
}

TEST_F(CatalogueTest, APageParkedDuringItsGlideStaysParked) {
    start();
    screen->openCategory(1);
    // 0.72 s lies between the end of the lock at 0.7 s and the end of the glide at 0.8 s, the
    // short span in which a player can page while items still move.
    game.session->stepSeconds(0.72);  // the lock is over, page A still gliding
    screen->sideNextArrowHit();
    // Far longer than the glide's remaining 0.08 s. If parking did not stop the running move, page
    // A would end up back in its slots on top of page B.
    game.session->stepSeconds(1.0);
    for (int i = 1; i <= 5; ++i) expectAt(item(1, i), {kParkingX, kSlotY[i]});
    for (int i = 6; i <= 10; ++i) expectAt(item(1, i), {kSlotX, kSlotY[i - 5]});
}

TEST_F(CatalogueTest, OddItemIsAppliedPoppedAndPraised) {
    start();
    open(3);
    game.clear();
    tapItem(3, 3);
    // The counter holds the number of the item last tapped, not how many were tapped.
    EXPECT_EQ(lips_count, 3);
    EXPECT_TRUE(showing(3, "MakeupView_Use_Lips_03.png"));
    EXPECT_LT(at("effect click.mp3 once"), at("effect texture_change.mp3 once"));
    // The lock comes from the praise, so it must follow the applied image's sound.
    EXPECT_LT(at("effect texture_change.mp3 once"), at("input off"));
    EXPECT_FALSE(game.has("java callRewardedVideo ()V"));
    EXPECT_FALSE(game.has("log DRESS_USE_Else"));  // odd: only unlocked even items of this row log it
    // An odd item is free: it applies directly and leaves the reward flag alone.
    EXPECT_EQ(getfree_LIPS_USE_var, 0);
    EXPECT_NE(screen->praise_particle, nullptr);
    // The layer keeps its place, scale and first rectangle; the item pops and comes back.
    expectAt(screen->category_layers[3], {300, 500});
    // Setting the new texture does not resize the layer; it keeps the size of its first image.
    EXPECT_EQ(screen->category_layers[3]->getContentSize(), engine::Size(440, 900));
    game.session->stepFrames(11);  // the tap's last frame was the pop's first
    // After 1 + 11 = 12 frames the pop is at its smallest, 0.6. Both axes take the mean of sx and
    // sy, so the item is scaled evenly from here on.
    EXPECT_NEAR(item(3, 3)->getScaleX(), 0.6f * (screen->sx + screen->sy) / 2, 1e-3);
    game.session->stepFrames(12);
    // Another 12 frames bring it back to the table's 0.8.
    EXPECT_NEAR(item(3, 3)->getScaleX(), 0.8f * (screen->sx + screen->sy) / 2, 1e-3);
}

TEST_F(CatalogueTest, LockedEvenItemRequestsAVideoAndChangesNothingElse) {
    // The flag and number pointers lead to global variables that tell the later reward which item
    // it is for. The liner row sets flagLog, so its lines end with getfree_dress_var1; the lips
    // row does not, so its list is one line shorter.
    struct Case {
        int category;
        const char* firstImage;
        int* flag;
        int* number;
        std::vector<std::string> lines;  // in this order, nothing else but the click
    } cases[] = {
        {1,
         "MakeupView_Use_EyeLiner_06.png",
         &getfree_EYE_LINER_USE_var,
         &liner_count,
         {"effect click.mp3 once", "log videos4", "java callRewardedVideo ()V",
          "log Android callRewardedVideo", "log getfree_dress_var1"}},
        {3,
         "MakeupView_Use_Lips_06.png",
         &getfree_LIPS_USE_var,
         &lips_count,
         {"effect click.mp3 once", "log videos4", "java callRewardedVideo ()V",
          "log Android callRewardedVideo"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        open(c.category);
        game.session->stepSeconds(0.2);
        game.clear();
        // -1 is neither flag value, so a video method that was not called cannot pass for one that
        // saw 0.
        int flagAtVideo = -1;
        // The host's video method sees the flag as it stands at the call.
        dynamic_cast<engine::java::HostBackend&>(engine::java::backend())
            .registerMethod("callRewardedVideo", "()V", [&] {
                // The lambda holds references to this round's locals, so the method is registered
                // again for each case.
                flagAtVideo = *c.flag;
                return 0.0f;
            });
        tapItem(c.category, 4);
        std::vector<std::string> seen;
        // Leaves out lines that are not the subject here: the lock check writes on each frame, and
        // the "x=" and ">" lines are noise for this comparison.
        for (const std::string& line : game.bodies())
            if (line.rfind("log lock_open", 0) != 0 && line.rfind("log x=", 0) != 0 && line[0] != '>')
                seen.push_back(line);
        EXPECT_EQ(seen, c.lines);
        // Lips has flagBeforeVideo set, so the host sees 1. The liner row raises its flag after
        // the call, so the host sees 0, though both flags read 1 afterwards.
        EXPECT_EQ(flagAtVideo, c.category == 3 ? 1 : 0);  // this row sets its flag before the call
        EXPECT_EQ(*c.flag, 1);
        // The number is recorded even though nothing was applied, because the reward needs it to
        // choose the key to unlock.
        EXPECT_EQ(*c.number, 4);
        EXPECT_TRUE(showing(c.category, c.firstImage));
        EXPECT_EQ(item(c.category, 4)->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(screen->praise_particle, nullptr);
        EXPECT_TRUE(screen->badges[c.category][4]->isVisible());
    }
}

TEST_F(CatalogueTest, RewardUnlocksTheItemLastTappedSoItsBadgeHidesNextFrameAndTheNextTapApplies) {
    start();
    open(3);
    tapItem(3, 4);
    // A locked item takes no input lock, so a second tap straight after the first is served. It
    // overwrites the remembered number 4 with 2.
    tapItem(3, 2);  // the child changes her mind before the reward comes back
    game.session->stepFrames(2);
    grantReward();
    // The reward goes to the remembered number, so lips[2] is stored and lips[4] stays locked,
    // although its video was also requested.
    EXPECT_TRUE(engine::UserStore::getInstance().getBoolForKey("lips[2]"));
    EXPECT_FALSE(engine::UserStore::getInstance().getBoolForKey("lips[4]"));
    // Granting only writes the key. The badge reacts when the next frame's lock check reads it.
    EXPECT_TRUE(screen->badges[3][2]->isVisible());
    game.clear();
    game.session->stepFrames(1);
    EXPECT_FALSE(screen->badges[3][2]->isVisible());
    // An unlocked badge is hidden and also moved away, in its item's coordinates.
    expectAt(screen->badges[3][2], {2000, 2000});
    EXPECT_TRUE(screen->badges[3][4]->isVisible());
    EXPECT_EQ(game.count("log lock_open_in method"), 1u);
    EXPECT_FALSE(game.has("log getfree_cone_sidepanel method"));  // this row writes no lock-check logs

    tapItem(3, 2);
    // An even item whose key is true takes the apply path, and WhenKeyTrue adds this log line; the
    // odd item 3 of the same row applies without it.
    EXPECT_LT(at("log DRESS_USE_Else"), at("effect texture_change.mp3 once"));
    EXPECT_TRUE(showing(3, "MakeupView_Use_Lips_02.png"));
    EXPECT_FALSE(game.has("java callRewardedVideo ()V"));
    // Applying item 2 started the praise lock; a tap within its 0.7 s would be dropped.
    game.session->stepSeconds(0.7);
    tapItem(3, 4);
    EXPECT_TRUE(game.has("java callRewardedVideo ()V"));
}

TEST_F(CatalogueTest, LockCheckReadsKeysInItsOrderWithItsLogs) {
    auto& store = engine::UserStore::getInstance();
    // The keys are stored before start(), so the lock check in the first frame already finds them.
    store.setBoolForKey("lash[6]", true);
    store.setBoolForKey("lash[10]", true);
    store.setBoolForKey("liner[2]", true);
    start();
    for (auto [k, i] : {std::pair{2, 6}, {2, 10}, {1, 2}}) EXPECT_FALSE(screen->badges[k][i]->isVisible());
    EXPECT_TRUE(screen->badges[1][4]->isVisible());
    // The log is emptied so that the list below covers exactly one pass.
    game.clear();
    game.session->stepFrames(1);
    // One opening line per pass, then a pair for each unlocked lash item, here 6 and 10. liner[2]
    // is unlocked too but adds nothing, since its row has lockCheckLogs off. The pairs appear
    // although these badges were hidden a frame earlier, so the check repeats its work on each
    // pass.
    const std::vector<std::string> expected{"log lock_open_in method", "log getfree_cone_sidepanel method",
                                            "log getfree_cone_sidepanel outtttttttt",
                                            "log getfree_cone_sidepanel method",
                                            "log getfree_cone_sidepanel outtttttttt"};
    EXPECT_EQ(game.bodies(), expected);
}

TEST_F(CatalogueTest, EveryHitPairIsServedAndTheSwitchRowsToggleTheirLayers) {
    start();
    // An odd eyelash item applies with its log; the tap shows the eyelash layer, hides the liner.
    open(2);
    game.clear();
    tapItem(2, 1);
    // EveryItem logs odd items as well, where WhenKeyTrue on the lips row stays silent for them.
    EXPECT_TRUE(game.has("log DRESS_USE_Else"));
    EXPECT_TRUE(screen->category_layers[2]->isVisible());
    // switchesOff is 1 on the lash row, so the liner layer gives way to the lash layer.
    EXPECT_FALSE(screen->category_layers[1]->isVisible());
    game.session->stepSeconds(0.7);
    // A locked liner item still switches the layers back.
    open(1);
    tapItem(1, 2);
    // Switching layers does not depend on the item being unlocked: the liner layer returns with
    // its old image while the video is requested.
    EXPECT_TRUE(screen->category_layers[1]->isVisible());
    EXPECT_FALSE(screen->category_layers[2]->isVisible());
    EXPECT_TRUE(showing(1, "MakeupView_Use_EyeLiner_06.png"));

    // Two items under one point: both are served, in the tap order of the table.
    item(3, 1)->setPosition(item(1, 1)->getPosition());
    game.clear();
    tapItem(1, 1);
    // Two sounds from one touch: the search does not stop at the first hit, and the lock started
    // by the first item does not hold back the second. Category 3 was not open, so an item is
    // served by position and not by active_category.
    EXPECT_EQ(game.count("effect texture_change.mp3 once"), 2u);
    EXPECT_TRUE(showing(1, "MakeupView_Use_EyeLiner_01.png"));
    EXPECT_TRUE(showing(3, "MakeupView_Use_Lips_01.png"));
}

TEST_F(CatalogueTest, ACategoryOpenFromTheStartGlidesPageAInAndNumbersWithoutAZero) {
    start(kOutfits, kOutfitFirstImages);
    EXPECT_EQ(screen->active_category, 1);
    // Opening from the start glides page A in without the input lock that openCategory takes.
    EXPECT_FALSE(game.has("input off"));
    // Page B stays at the build place until it is first shown; it has not been moved to the
    // parking column yet.
    for (int i = 6; i <= 10; ++i) expectAt(item(1, i), {2000, 895});
    EXPECT_FLOAT_EQ(item(1, 1)->getScaleY(), 0.7f * screen->sy);
    game.session->stepSeconds(0.8);
    for (int i = 1; i <= 5; ++i) expectAt(item(1, i), {kSlotX, kSlotY[i]});
    EXPECT_EQ(item(1, 10)->getTexture(),
              engine::TextureCache::getInstance().addImage("Boy_Dressup_Panel_Dress_10.png"));

    screen->sideNextArrowHit();
    game.session->stepSeconds(0.4);  // the first page B glides in from the build place
    // The start is therefore x = 2000, and the midpoint is about 1344 as in the first opening of
    // the other table.
    EXPECT_NEAR(item(1, 8)->getPositionX(), (2000 + kSlotX) / 2, 20);
    game.session->stepSeconds(0.4);
    // Item 10 is even and would request a video; the stored key lets the tap apply it.
    engine::UserStore::getInstance().setBoolForKey("boydress[10]", true);
    game.session->stepFrames(1);
    game.clear();
    tapItem(1, 10);
    EXPECT_TRUE(game.has("log DRESS_USE_Else"));
    EXPECT_TRUE(showing(1, "Boy_Dressup_Dress_10.png"));
    game.session->stepFrames(11);
    // The low point of the pop is 0.6 for both tables, but the item returns to its own table's
    // scale, here 0.7.
    EXPECT_NEAR(item(1, 10)->getScaleX(), 0.6f * (screen->sx + screen->sy) / 2, 1e-3);
    game.session->stepFrames(12);
    EXPECT_NEAR(item(1, 10)->getScaleX(), 0.7f * (screen->sx + screen->sy) / 2, 1e-3);
}

}  // namespace
