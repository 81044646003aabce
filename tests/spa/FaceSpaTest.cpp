// The face spa, played headless through its tool rows: the layout and the first offer, painting and
// washing at their boundaries, the towels' drops, the timed blackheads and cucumber ends, pimples
// against brow hairs, the slices' icon-free offers, the steamer, and one walk through all fifteen
// steps to the panel fanning out; leaving and coming back starts at the soap again.
#include <algorithm>
#include <filesystem>

#include "app/SharedState.h"
#include "menus/Setting_Playarea.h"
#include "spa/spa_screen_playarea.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using namespace spa_tools;
using engine::Vec2;
using menus_test::MenuTest;
using Spa = spa_screen_playarea;

constexpr Vec2 kNeutral{384, 300};      // on the body: no tool, no icon
constexpr Vec2 kLayerNoDrop{220, 800};  // inside the foam and mask layers, clear of every drop
constexpr int kLimit = 400;             // move events a gesture may take before it gives up

struct FaceSpaTest : MenuTest {
    void SetUp() override {
        start(Spa::createScene());
        spa = screen<Spa>();
        ASSERT_NE(spa, nullptr);
        game.clear();
    }
    SpaTool& tool(int t) { return spa->tools[static_cast<size_t>(t)]; }
    const SpaToolRow& row(int t) const { return spa->row(t); }
    engine::Sprite* node(Spa::FaceNode id) const { return spa->node(id); }

    // Taps the tool's icon where the panel shows it now and waits for the 1.0 s glide.
    void take(int t) {
        tapNode(spa->icon(static_cast<Spa::Icon>(row(t).testedIcon)));
        session().stepSeconds(1.05);
    }
    void hold(int t) { down(tool(t).sprite->getPosition()); }
    bool held(int t) { return tool(t).drag_state == kHeld; }
    // One move that puts the tool's contact marker (or the tool itself) on `p`.
    void moveContactTo(int t, Vec2 p) { move(p - row(t).markerOffset); }
    // Moves the held tool's contact to `p` until its step ends; the number of move events.
    int moveUntilDone(int t, Vec2 p) {
        int moves = 0;
        while (held(t) && moves < kLimit) {
            moveContactTo(t, p);
            ++moves;
        }
        return moves;
    }
    // Visits every listed drop once, then keeps touring them until the step ends; the number of
    // frames after the tour's first round.
    int tourDropsUntilDone(int t, int dropCount) {
        for (int k = 0; k < dropCount; ++k) moveContactTo(t, spa->drop(k)->getPosition());
        int frames = 0;
        for (int k = 0; held(t) && frames < kLimit; k = (k + 1) % dropCount, ++frames)
            moveContactTo(t, spa->drop(k)->getPosition());
        return frames;
    }
    bool dropsAt(int from, int to, float scale) {
        for (int k = from; k < to; ++k)
            if (spa->drop(k)->getScaleX() != scale || spa->drop(k)->getScaleY() != scale) return false;
        return true;
    }
    size_t indexOf(const std::string& body) const {
        const auto lines = game.bodies();
        auto it = std::find(lines.begin(), lines.end(), body);
        return it == lines.end() ? std::string::npos : static_cast<size_t>(it - lines.begin());
    }
    void settle() { session().stepSeconds(1.6); }  // the lock and any page slide are over

    // ---- The gestures of the fifteen steps; each ends its step and checks its own arithmetic.
    void paintStep(int t, Spa::FaceNode layer) {
        take(t);
        hold(t);
        EXPECT_EQ(moveUntilDone(t, node(layer)->getPosition()), 120) << row(t).name;  // 0, 2, ... 240 -> 255
        EXPECT_EQ(node(layer)->getOpacity(), 255);
        up(kNeutral);
    }
    void washStep(int t, Spa::FaceNode layer) {
        take(t);
        hold(t);
        EXPECT_EQ(moveUntilDone(t, kLayerNoDrop), 103) << row(t).name;  // 255, 253, ... 49 -> 0
        EXPECT_EQ(node(layer)->getOpacity(), 0);
        EXPECT_TRUE(dropsAt(0, Spa::kDropCount, 1.0f)) << "every drop appears in the washing-out event";
        up(kNeutral);
    }
    void dryStep(int t, int wetDrops) {
        take(t);
        hold(t);
        // Each drop dries in 0.5 s while the towel keeps passing over it.
        EXPECT_LE(tourDropsUntilDone(t, wetDrops), 32) << row(t).name;
        EXPECT_TRUE(dropsAt(0, Spa::kDropCount, 0.0f));
        up(kNeutral);
    }
    void soap() { paintStep(Spa::kSoap, Spa::kFoamLayer); }
    void shower1() { washStep(Spa::kShower1, Spa::kFoamLayer); }
    void shower2() { washStep(Spa::kShower2, Spa::kMask1Layer); }
    void shower3() { washStep(Spa::kShower3, Spa::kMask2Layer); }
    void mask1() { paintStep(Spa::kMask1, Spa::kMask1Layer); }
    void mask2() { paintStep(Spa::kMask2, Spa::kMask2Layer); }
    void towel1() { dryStep(Spa::kTowel1, Spa::kDropCount); }
    void towel2() { dryStep(Spa::kTowel2, Spa::kDropCount); }
    void towel3() { dryStep(Spa::kTowel3, Spa::kDropCount); }
    void towel4() { dryStep(Spa::kTowel4, Spa::kSteamedDrops); }
    void blackheads() {
        take(Spa::kBlackheads);
        hold(Spa::kBlackheads);
        move(node(Spa::kBlackheadsLayer)->getPosition());
        EXPECT_EQ(tool(Spa::kBlackheads).drag_state, kIdle);  // snapped
        up(kNeutral);
        session().stepSeconds(3.05);  // Blackheads_Remove
    }
    void pimples() {
        take(Spa::kPimpleRemover);
        hold(Spa::kPimpleRemover);
        for (int k = 0; k < Spa::kPimpleCount; ++k)
            moveContactTo(Spa::kPimpleRemover, spa->pimple(k)->getPosition());
        // The last pimple needs 1.0 s from its first overlap; the step ends on a move after that.
        const int frames =
            moveUntilDone(Spa::kPimpleRemover, spa->pimple(Spa::kPimpleCount - 1)->getPosition());
        EXPECT_GE(frames, 58);
        EXPECT_LE(frames, 62);
        up(kNeutral);
    }
    void tweezer() {
        take(Spa::kTweezer);
        hold(Spa::kTweezer);
        for (int k = 0; k < Spa::kBrowCount; ++k) {
            EXPECT_TRUE(held(Spa::kTweezer)) << k;
            moveContactTo(Spa::kTweezer, spa->brow(k)->getPosition());
        }
        EXPECT_EQ(tool(Spa::kTweezer).drag_state, kDone);  // in the event of the last hair
        up(kNeutral);
    }
    void cucumbers() {
        tapNode(spa->icon(Spa::kPlateIcon));  // any touch-down takes slice 1 out
        session().stepSeconds(1.05);
        hold(Spa::kSlice1);
        move(node(Spa::kLeftEyeSlice)->getPosition());
        up(kNeutral);
        session().tap(kNeutral);
        session().stepSeconds(1.05);
        hold(Spa::kSlice2);
        move(node(Spa::kRightEyeSlice)->getPosition());
        up(kNeutral);
        session().stepSeconds(3.05);  // cucumber_finish
    }
    void steamer() {
        take(Spa::kSteamer);
        hold(Spa::kSteamer);
        // Drops 1 to 6 come out over 2.0 s, whatever the steamer is moved over.
        const int moves = moveUntilDone(Spa::kSteamer, kNeutral);
        EXPECT_GE(moves, 120);
        EXPECT_LE(moves, 124);
        EXPECT_TRUE(dropsAt(0, Spa::kSteamedDrops, 1.0f));
        EXPECT_TRUE(dropsAt(Spa::kSteamedDrops, Spa::kDropCount, 0.0f));
        up(kNeutral);
    }

    // Walks the steps before `tool` (in the order of the step table below).
    void walkTo(int t);

    Spa* spa = nullptr;
};

struct Step {
    const char* name;
    int tool;  // whose states end the step
    void (FaceSpaTest::*gesture)();
    const char* cheer;  // or null
    bool particle;
    int lockFrames;  // 0: no lock
    int page;        // the panel's page once it settles
    int ads;         // full-screen ad requests so far
};
const Step kSteps[] = {
    {"soap", Spa::kSoap, &FaceSpaTest::soap, "ohwow.mp3", true, 60, 0, 0},
    {"shower 1", Spa::kShower1, &FaceSpaTest::shower1, "cool.mp3", true, 60, 0, 0},
    {"towel 1", Spa::kTowel1, &FaceSpaTest::towel1, "nice1.mp3", true, 48, 1, 0},
    {"blackheads", Spa::kBlackheads, &FaceSpaTest::blackheads, nullptr, true, 60, 1, 0},
    {"pimples", Spa::kPimpleRemover, &FaceSpaTest::pimples, "ohwow.mp3", true, 60, 1, 0},
    {"tweezer", Spa::kTweezer, &FaceSpaTest::tweezer, "ohwow.mp3", false, 60, 2, 1},
    {"mask 1", Spa::kMask1, &FaceSpaTest::mask1, "ohwow.mp3", true, 60, 2, 1},
    {"shower 2", Spa::kShower2, &FaceSpaTest::shower2, "cool.mp3", true, 60, 2, 1},
    {"towel 2", Spa::kTowel2, &FaceSpaTest::towel2, "nice1.mp3", true, 48, 3, 1},
    {"mask 2", Spa::kMask2, &FaceSpaTest::mask2, "ohwow.mp3", true, 60, 3, 1},
    {"shower 3", Spa::kShower3, &FaceSpaTest::shower3, "cool.mp3", true, 60, 3, 1},
    {"towel 3", Spa::kTowel3, &FaceSpaTest::towel3, "nice1.mp3", true, 48, 4, 2},
    {"cucumbers", Spa::kSlice2, &FaceSpaTest::cucumbers, nullptr, true, 48, 4, 2},
    {"steamer", Spa::kSteamer, &FaceSpaTest::steamer, "ohwow.mp3", false, 0, 4, 2},
    {"towel 4", Spa::kTowel4, &FaceSpaTest::towel4, "nice1.mp3", true, 48, 4, 2},
};

void FaceSpaTest::walkTo(int t) {
    for (const Step& step : kSteps) {
        if (step.tool == t) return;
        (this->*step.gesture)();
        settle();
    }
}

TEST_F(FaceSpaTest, BuildsItsLayoutWithTheSoapOfferedAndPulsing) {
    // 59 nodes of the face and its tools (six pimples and ten drops among them), tool_layer and
    // the settings panel.
    ASSERT_EQ(spa->getChildren().size(), 61u);
    EXPECT_TRUE(menus_test::showsImage(node(Spa::kBackground), "Spa_bg_orvalith.png"));
    EXPECT_EQ(spa->getChildren().front(), node(Spa::kBackground));
    EXPECT_EQ(spa->getChildren()[26], node(Spa::kFoamLayer));
    EXPECT_EQ(spa->getChildren()[27], tool(Spa::kSoap).contact_marker);  // under the soap, at z-order 0
    EXPECT_EQ(spa->getChildren()[28], tool(Spa::kSoap).sprite);
    EXPECT_EQ(tool(Spa::kSoap).sprite->getLocalZOrder(), 0);
    EXPECT_EQ(tool(Spa::kSoap).contact_marker->getLocalZOrder(), 0);
    EXPECT_EQ(spa->getChildren()[58], tool(Spa::kTowel4).sprite);
    EXPECT_EQ(spa->getChildren()[59], spa->tool_layer);
    EXPECT_EQ(spa->getChildren()[60], static_cast<engine::Node*>(::Setting_Playarea));
    EXPECT_EQ(::Setting_Playarea->getLocalZOrder(), 5);
    EXPECT_EQ(spa->tool_layer->getLocalZOrder(), 100);
    EXPECT_EQ(spa->tool_layer->getPosition(), (Vec2{0, 10}));
    EXPECT_EQ(spa->tool_layer->getContentSize().width, 5.0f);
    EXPECT_EQ(spa->tool_layer->getChildren().size(), static_cast<size_t>(Spa::kIconCount));
    EXPECT_EQ(spa->icon(Spa::kBlackheadsIcon)->getPosition(), (Vec2{768 + 145, 100.549347f}));

    // Start states the steps rely on.
    EXPECT_EQ(node(Spa::kBrowR01)->getRotation(), 180);
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 0);
    EXPECT_EQ(node(Spa::kMask1Layer)->getOpacity(), 0);
    EXPECT_FALSE(node(Spa::kLeftEyeSlice)->isVisible());
    EXPECT_TRUE(dropsAt(0, Spa::kDropCount, 0.0f));
    EXPECT_FALSE(tool(Spa::kSoap).contact_marker->isVisible());
    EXPECT_TRUE(tool(Spa::kMask1).contact_marker->isVisible());  // the masks' markers show
    EXPECT_EQ(tool(Spa::kShower1).sprite->getAnchorPoint(), (Vec2{0.5f, 0.8f}));
    ASSERT_NE(tool(Spa::kSteamer).carried, nullptr);
    EXPECT_EQ(tool(Spa::kSteamer).carried->getPosition(), (Vec2{1000, 312}));
    EXPECT_EQ(tool(Spa::kSteamer).carried->getLocalZOrder(), 501);

    // Only the soap is offered, and only its second sprite pulses.
    for (int t = 0; t < Spa::kToolCount; ++t)
        EXPECT_EQ(tool(t).offer_state, t == Spa::kSoap ? kOffered : kWaiting) << row(t).name;
    for (int i = 0; i < Spa::kIconCount; ++i)
        EXPECT_EQ(spa->icon(static_cast<Spa::Icon>(i))->getNumberOfRunningActions(),
                  i == Spa::kSoapIconTop ? 1u : 0u)
            << i;
    EXPECT_EQ(spa->sound_latch, kLatchOpen);
    EXPECT_EQ(spa->reenable_delay, 1.0f);
}

TEST_F(FaceSpaTest, BackKeyLeadsToTheMapExceptDuringALock) {
    soap();
    session().back();  // within the soap's 1.0 s lock
    EXPECT_TRUE(sceneSwitches().empty());
    session().stepSeconds(1.0);
    session().back();
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});
}

TEST_F(FaceSpaTest, PaintingEndsOnlyOnAMoveOverTheLayer) {
    take(Spa::kSoap);
    EXPECT_EQ(spa->icon(Spa::kSoapIconTop)->getPosition(), (Vec2{150, -1000}));  // out while the soap is
    hold(Spa::kSoap);
    const Vec2 foam = node(Spa::kFoamLayer)->getPosition();
    for (int i = 0; i < 119; ++i) move(foam);
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 238);
    EXPECT_EQ(count("effect Cream_playing.mp3 loop"), 1u);
    game.clear();
    up(foam);  // released over the layer: nothing ends
    EXPECT_EQ(tool(Spa::kSoap).drag_state, kIdle);
    // The touch-up closes with shower 1's states and the touch point, after the release sound.
    const std::vector<std::string> closing{"effect ohono.mp3 once", "log Shower_Panel =0",
                                           "log Shower_use =0", "log x= 380.993408  y = 605.845581"};
    std::vector<std::string> seen;
    for (const std::string& line : game.bodies())
        if (std::find(closing.begin(), closing.end(), line) != closing.end()) seen.push_back(line);
    EXPECT_EQ(seen, closing);
    EXPECT_EQ(tool(Spa::kSoap).contact_marker->getPosition(), foam);  // the marker jumps to the soap
    session().stepSeconds(0.6);
    EXPECT_EQ(tool(Spa::kSoap).sprite->getPosition(), (Vec2{580, 512}));

    hold(Spa::kSoap);
    move(kNeutral);  // off the layer: no change
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 238);
    game.clear();
    move(foam);
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 255);
    EXPECT_EQ(tool(Spa::kSoap).drag_state, kDone);
    EXPECT_LT(indexOf("log opacity increase...."), indexOf("effect ohwow.mp3 once"));
    EXPECT_EQ(tool(Spa::kSoap).sprite->getPosition(), (Vec2{154.376724f, -2000}));
    EXPECT_EQ(spa->icon(Spa::kSoapIconTop)->getPosition(), (Vec2{140.399704f, 80}));  // back on the panel
    EXPECT_EQ(tool(Spa::kShower1).offer_state, kOffered);
    EXPECT_EQ(spa->icon(Spa::kShower1Icon)->getNumberOfRunningActions(), 1u);
}

TEST_F(FaceSpaTest, ShowerGrowsTheDropsItPassesButEndsOnlyWhenTheLayerIsWashedOff) {
    soap();
    settle();
    take(Spa::kShower1);
    hold(Spa::kShower1);
    EXPECT_EQ(tool(Spa::kShower1).carried->getPosition(), (Vec2{630, 512}));  // water jumps onto it
    for (int k = 0; k < Spa::kDropCount; ++k) moveContactTo(Spa::kShower1, spa->drop(k)->getPosition());
    for (int i = 0; i < 16; ++i) moveContactTo(Spa::kShower1, kLayerNoDrop);
    EXPECT_EQ(tool(Spa::kShower1).carried->getPosition(), (kLayerNoDrop + Vec2{-40, -20}));
    EXPECT_TRUE(dropsAt(0, Spa::kDropCount, 1.0f));  // (sx + sy) / 2 on the design view
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 255 - 2 * 26);
    EXPECT_TRUE(held(Spa::kShower1));  // all drops out, the foam is not yet gone

    for (int i = 26; i < 102; ++i) moveContactTo(Spa::kShower1, kLayerNoDrop);
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 51);
    EXPECT_TRUE(held(Spa::kShower1));
    game.clear();
    moveContactTo(Spa::kShower1, kLayerNoDrop);
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 0);
    EXPECT_TRUE(node(Spa::kFoamLayer)->isVisible());  // the dust goes, the foam stays at opacity 0
    EXPECT_FALSE(node(Spa::kDustLayer)->isVisible());
    EXPECT_EQ(tool(Spa::kShower1).offer_state, 100);
    EXPECT_EQ(tool(Spa::kShower1).contact_marker->getPosition(), (Vec2{414.948761f, 512}));
    EXPECT_LT(indexOf("log opacity decres...."), indexOf("effect cool.mp3 once"));
    EXPECT_NE(indexOf("log water... drop...."), std::string::npos);
    EXPECT_EQ(tool(Spa::kTowel1).offer_state, kOffered);
}

TEST_F(FaceSpaTest, BlackheadsEndThreeSecondsAfterTheFirstSnapWithoutACheer) {
    walkTo(Spa::kBlackheads);
    take(Spa::kBlackheads);
    hold(Spa::kBlackheads);
    game.clear();
    move(node(Spa::kBlackheadsLayer)->getPosition() + Vec2{30, 0});
    const long snap = game.firstFrame("log Shower_Panel =100");
    EXPECT_EQ(tool(Spa::kBlackheads).sprite->getPosition(), node(Spa::kBlackheadsLayer)->getPosition());
    move(kNeutral);  // no longer follows the finger
    EXPECT_EQ(tool(Spa::kBlackheads).sprite->getPosition(), node(Spa::kBlackheadsLayer)->getPosition());
    up(kNeutral);
    EXPECT_EQ(count("effect ohono.mp3 once"), 0u);  // not held: no home glide

    session().stepSeconds(1.5);
    hold(Spa::kBlackheads);  // touched and moved a little, it snaps back; the pending end stands
    move(node(Spa::kBlackheadsLayer)->getPosition() + Vec2{0, 20});
    EXPECT_EQ(tool(Spa::kBlackheads).sprite->getPosition(), node(Spa::kBlackheadsLayer)->getPosition());
    up(kNeutral);
    session().stepSeconds(2.7);
    const long end = game.firstFrame("input off");
    EXPECT_EQ(end - snap, 180);  // 3.0 s after the first snap
    EXPECT_EQ(game.firstFrame("input on") - end, 60);
    EXPECT_EQ(count("effects-stop"), 0u);  // the sounds go on
    EXPECT_EQ(count("effect ohwow.mp3 once"), 0u);
    EXPECT_EQ(count("particle attrection_star.plist"), 1u);
    EXPECT_EQ(node(Spa::kBlackheadsLayer)->getPosition(), (Vec2{2000, 2000}));
    EXPECT_EQ(tool(Spa::kBlackheads).drag_state, kDone);
    EXPECT_EQ(tool(Spa::kPimpleRemover).offer_state, kOffered);
}

TEST_F(FaceSpaTest, OnePimpleStartsPerMoveWhileEveryHairUnderTheMarkerGoes) {
    walkTo(Spa::kPimpleRemover);
    // Two pimples side by side under one marker: only the first in order starts shrinking, and once
    // gone it still blocks the second while the marker covers its point.
    spa->pimple(1)->setPosition(spa->pimple(0)->getPosition() + Vec2{10, 0});
    take(Spa::kPimpleRemover);
    hold(Spa::kPimpleRemover);
    for (int i = 0; i < 70; ++i)
        moveContactTo(Spa::kPimpleRemover, spa->pimple(0)->getPosition() + Vec2{5, 0});
    EXPECT_EQ(spa->pimple(0)->getScaleX(), 0.0f);
    EXPECT_EQ(spa->pimple(1)->getScaleX(), 1.0f);
    const Vec2 releasedAt = tool(Spa::kPimpleRemover).sprite->getPosition();
    up(kNeutral);
    session().stepSeconds(1.05);
    EXPECT_EQ(tool(Spa::kPimpleRemover).sprite->getPosition(), (Vec2{630, 512}));
    EXPECT_EQ(tool(Spa::kPimpleRemover).contact_marker->getPosition(), releasedAt);  // glided there
    spa->pimple(1)->setPosition({296.14389f, 460.831116f});
    hold(Spa::kPimpleRemover);
    for (int k = 1; k < Spa::kPimpleCount; ++k)
        moveContactTo(Spa::kPimpleRemover, spa->pimple(k)->getPosition());
    moveUntilDone(Spa::kPimpleRemover, spa->pimple(5)->getPosition());
    up(kNeutral);
    settle();

    // Two hairs under one marker both go in one event, each with a puff.
    spa->brow(1)->setPosition(spa->brow(0)->getPosition() + Vec2{6, 0});
    take(Spa::kTweezer);
    hold(Spa::kTweezer);
    game.clear();
    moveContactTo(Spa::kTweezer, spa->brow(0)->getPosition() + Vec2{3, 0});
    EXPECT_EQ(spa->brow(0)->getScaleX(), 0.0f);
    EXPECT_EQ(spa->brow(1)->getScaleX(), 0.0f);
    EXPECT_EQ(count("particle eyebrow.plist"), 2u);
    moveContactTo(Spa::kTweezer, spa->brow(0)->getPosition() + Vec2{3, 0});
    EXPECT_EQ(count("particle eyebrow.plist"), 4u);  // plucked hairs keep a point-sized box
    moveContactTo(Spa::kTweezer, spa->brow(2)->getPosition());
    EXPECT_TRUE(held(Spa::kTweezer));
    EXPECT_GT(tool(Spa::kTweezer).sprite->getNumberOfRunningActions(), 1u);  // the snips pile up
    moveContactTo(Spa::kTweezer, spa->brow(3)->getPosition());
    EXPECT_EQ(tool(Spa::kTweezer).drag_state, kDone);
    EXPECT_EQ(tool(Spa::kTweezer).sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(count("java AppLovin_FullAd ()V"), 1u);
    EXPECT_EQ(count("particle attrection_star.plist"), 0u);
    EXPECT_EQ(tool(Spa::kMask1).offer_state, kOffered);

    // Finished puffs leave the scene.
    const size_t withPuffs = spa->getChildren().size();
    session().stepSeconds(5);
    EXPECT_LT(spa->getChildren().size(), withPuffs);
    EXPECT_EQ(spa->getChildren().size(), 61u);
}

TEST_F(FaceSpaTest, SlicesAreTakenByAnyTouchAndLieOnlyOnTheirOwnEye) {
    walkTo(Spa::kSlice2);
    EXPECT_EQ(spa->cucumber_state, Spa::kCucumberOffered);
    EXPECT_EQ(spa->icon(Spa::kCucumber1Icon)->getNumberOfRunningActions(), 1u);
    game.clear();
    tapNode(spa->icon(Spa::kPlateIcon));  // any touch-down, silently
    EXPECT_EQ(count("effect click.mp3 once"), 0u);
    EXPECT_EQ(spa->cucumber_state, Spa::kSlice1Out);
    EXPECT_FALSE(spa->icon(Spa::kCucumber1Icon)->isVisible());
    session().stepSeconds(1.05);
    EXPECT_EQ(tool(Spa::kSlice1).sprite->getPosition(), (Vec2{630, 512}));
    tapNode(spa->icon(Spa::kCucumber2Icon));  // not offered yet
    EXPECT_EQ(spa->cucumber_state, Spa::kSlice1Out);

    hold(Spa::kSlice1);
    move(node(Spa::kRightEyeSlice)->getPosition());  // the wrong eye
    EXPECT_EQ(spa->sliceState(Spa::kSlice1), kHeld);
    up(kNeutral);
    EXPECT_TRUE(spa->icon(Spa::kCucumber1Icon)->isVisible());  // back on the plate
    session().stepSeconds(0.6);
    EXPECT_EQ(tool(Spa::kSlice1).sprite->getPosition(), (Vec2{580, 512}));
    hold(Spa::kSlice1);
    move(node(Spa::kLeftEyeSlice)->getPosition());
    EXPECT_EQ(spa->sliceState(Spa::kSlice1), Spa::kSlicePlaced);
    EXPECT_TRUE(node(Spa::kLeftEyeSlice)->isVisible());
    EXPECT_EQ(spa->cucumber_state, Spa::kSlice1Placed);
    up(kNeutral);

    down(kNeutral);  // takes slice 2 out
    up(kNeutral);
    EXPECT_EQ(spa->cucumber_state, Spa::kSlice2Out);
    session().stepSeconds(1.05);
    hold(Spa::kSlice2);
    move(node(Spa::kLeftEyeSlice)->getPosition());
    EXPECT_EQ(spa->sliceState(Spa::kSlice2), kHeld);
    game.clear();
    move(node(Spa::kRightEyeSlice)->getPosition());
    const long placed = game.firstFrame("log Shower_Panel =100");
    EXPECT_EQ(spa->sliceState(Spa::kSlice2), Spa::kSlicePlaced);
    session().stepSeconds(1.0);
    move(kNeutral);  // a later move keeps the pending end
    up(kNeutral);
    session().stepSeconds(2.8);
    const long end = game.firstFrame("input off");
    EXPECT_EQ(end - placed, 180);
    EXPECT_EQ(game.firstFrame("input on") - end, 48);
    EXPECT_EQ(count("effect ohwow.mp3 once"), 0u);
    EXPECT_EQ(node(Spa::kLeftEyeSlice)->getPosition(), (Vec2{2000, 2000}));
    EXPECT_EQ(spa->sliceState(Spa::kSlice2), Spa::kSlice2Finished);
    EXPECT_EQ(tool(Spa::kSteamer).offer_state, kOffered);
    EXPECT_EQ(spa->icon(Spa::kSteamerIcon)->getNumberOfRunningActions(), 1u);
}

TEST_F(FaceSpaTest, FifteenStepsFromTheSoapToThePanelFanningOut) {
    int adsBefore = 0;
    for (const Step& step : kSteps) {
        game.clear();
        (this->*step.gesture)();
        const long end = step.lockFrames ? game.firstFrame("input off") : -1;
        settle();
        SCOPED_TRACE(step.name);
        EXPECT_EQ(spa->sliceState(step.tool), step.tool == Spa::kSlice2 ? Spa::kSlice2Finished : kDone);
        if (step.cheer) {
            EXPECT_EQ(count(std::string("effect ") + step.cheer + " once"), 1u);
        }
        EXPECT_EQ(count("particle attrection_star.plist"), step.particle ? 1u : 0u);
        if (step.lockFrames) {
            EXPECT_EQ(game.firstFrame("input on") - end, step.lockFrames);
        } else {
            EXPECT_EQ(count("input off"), 0u);
        }
        EXPECT_EQ(spa->tool_layer->getPositionX(), -768.0f * static_cast<float>(step.page));
        EXPECT_EQ(static_cast<int>(count("java AppLovin_FullAd ()V")), step.ads - adsBefore);
        adsBefore = step.ads;
        if (row(step.tool).nextTool != kNoTool) {
            EXPECT_EQ(tool(row(step.tool).nextTool).offer_state, kOffered);
        }
        EXPECT_EQ(tool(step.tool).sprite->getBoundingBox().intersectsRect({0, 0, 768, 1024}), false);
    }
    // The end: cheer, lock, particle, then the settings panel fans out.
    EXPECT_LT(indexOf("effect nice1.mp3 once"), indexOf("input off"));
    EXPECT_LT(indexOf("input off"), indexOf("particle attrection_star.plist"));
    EXPECT_LT(indexOf("particle attrection_star.plist"), indexOf("effect tap_sound.mp3 once"));
    EXPECT_TRUE(::Setting_Playarea->panel_open);
    for (int t = 0; t < Spa::kToolCount; ++t)
        if (t != Spa::kSlice1 && t != Spa::kSlice2) {
            EXPECT_EQ(tool(t).offer_state, row(t).kind.end.offerState) << row(t).name;
        }
    EXPECT_FALSE(node(Spa::kDustLayer)->isVisible());
    EXPECT_FALSE(node(Spa::kMask1Layer)->isVisible());
    EXPECT_FALSE(node(Spa::kMask2Layer)->isVisible());
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 0);

    // Leaving and coming back starts again at the soap.
    session().back();
    session().stepSeconds(1.1);
    ASSERT_EQ(runningClass(), "level_screen");
    engine::Director::getInstance()->replaceScene(Spa::createScene());
    session().stepFrames(2);
    spa = screen<Spa>();
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(tool(Spa::kSoap).offer_state, kOffered);
    EXPECT_EQ(tool(Spa::kTowel4).offer_state, kWaiting);
    EXPECT_EQ(spa->cucumber_state, Spa::kCucumberWaiting);
    EXPECT_EQ(node(Spa::kFoamLayer)->getOpacity(), 0);
    EXPECT_TRUE(node(Spa::kDustLayer)->isVisible());
    EXPECT_FALSE(::Setting_Playarea->panel_open);
}

// Leaving while a tool's sound loops stops that loop alone, by the back key or by Home: one tool
// of each kind that loops (paint, wash, dry, steam).
TEST_F(FaceSpaTest, LeavingStopsTheLoopOfTheHeldTool) {
    struct Case {
        int tool;
        bool byHome;
    };
    const Case cases[] = {
        {Spa::kSoap, true}, {Spa::kShower1, false}, {Spa::kTowel1, true}, {Spa::kSteamer, false}};
    for (const Case& c : cases) {
        engine::Director::getInstance()->replaceScene(Spa::createScene());
        session().stepFrames(2);
        spa = screen<Spa>();
        ASSERT_NE(spa, nullptr);
        SCOPED_TRACE(row(c.tool).name);
        walkTo(c.tool);
        take(c.tool);
        const std::string loop = row(c.tool).kind.loop.sound;
        const Vec2 over = c.tool == Spa::kSoap ? node(Spa::kFoamLayer)->getPosition() : kNeutral;
        game.clear();
        hold(c.tool);
        moveContactTo(c.tool, over);
        if (!game.has("effect " + loop + " loop")) {  // silent after a step that ended mid-drag
            up(kNeutral);
            session().stepSeconds(0.6);
            hold(c.tool);
            moveContactTo(c.tool, over);
        }
        ASSERT_TRUE(game.has("effect " + loop + " loop"));
        game.clear();
        if (c.byHome) {
            tapNode(::Setting_Playarea->panel_items[SettingsPanel::kSettingsTag]);  // the tool stays held
            session().stepSeconds(1.05);
            tapNode(::Setting_Playarea->panel_items[2]);  // Home: the map 0.5 s later
            session().stepSeconds(0.55);
        } else {
            session().back();
        }
        EXPECT_EQ(runningClass(), "level_screen");
        EXPECT_EQ(count("effect-stop " + loop), 1u);
        EXPECT_EQ(count("effects-stop"), 0u);
        session().stepSeconds(1.1);
    }
}

// A timed step end that comes after Home was tapped locks input on a screen that is about to go;
// the lock ends with that screen, and the map takes touches.
TEST_F(FaceSpaTest, ATimedStepEndAfterHomeLeavesTheMapTakingInput) {
    walkTo(Spa::kBlackheads);
    take(Spa::kBlackheads);
    hold(Spa::kBlackheads);
    move(node(Spa::kBlackheadsLayer)->getPosition());  // Blackheads_Remove in 3.0 s
    up(kNeutral);
    tapNode(::Setting_Playarea->panel_items[SettingsPanel::kSettingsTag]);
    session().stepSeconds(2.5);  // the panel is open and takes taps again
    game.clear();
    tapNode(::Setting_Playarea->panel_items[2]);  // Home: the map 0.5 s later
    session().stepSeconds(0.45);
    ASSERT_TRUE(game.has("input off"));  // the step ended and locked input before the switch
    ASSERT_FALSE(game.has("scene level_screen radial"));
    session().stepSeconds(1.7);
    ASSERT_EQ(runningClass(), "level_screen");
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
}

// The same spa on an asset folder without any particle file: every effect that would carry or add a
// particle system is left out, and the fifteen steps still run to the panel.
struct FaceSpaWithoutParticlesTest : FaceSpaTest {
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(VELMORA_ASSET_DIR))
            if (entry.path().extension() != ".plist")
                std::filesystem::create_symlink(entry.path(), assets.path() / entry.path().filename());
        game.restartOnAssets(assets.str());  // a new session starts with an empty texture cache
        FaceSpaTest::SetUp();
    }
    testing_support::TempDir assets;
};

TEST_F(FaceSpaWithoutParticlesTest, StepsRunWithEveryParticleLeftOut) {
    for (int t : {Spa::kShower1, Spa::kShower2, Spa::kShower3, Spa::kSteamer})
        EXPECT_EQ(tool(t).carried, nullptr) << row(t).name;
    EXPECT_EQ(spa->getChildren().size(), 57u);  // the four particle systems are not there
    for (const Step& step : kSteps) {
        (this->*step.gesture)();
        settle();
        EXPECT_EQ(spa->sliceState(step.tool), step.tool == Spa::kSlice2 ? Spa::kSlice2Finished : kDone)
            << step.name;
    }
    EXPECT_TRUE(::Setting_Playarea->panel_open);
    EXPECT_EQ(count("particle attrection_star.plist"), 0u);
    EXPECT_GT(count("particle-missing attrection_star.plist"), 0u);
    EXPECT_EQ(spa->getChildren().size(), 57u);
}

// A broken towel image: the towel icons show the stand-in, which a touch near their middle takes,
// so the spa goes on past towel 1 (an icon of no size can be hit by no finger).
struct FaceSpaWithBrokenTowelTest : FaceSpaTest {
    void SetUp() override {
        testing_support::mirrorAssetsWithBrokenFiles(assets.path(), {"Towel-button_orvalith.png"});
        game.restartOnAssets(assets.str());
        FaceSpaTest::SetUp();
    }
    testing_support::TempDir assets;
};

TEST_F(FaceSpaWithBrokenTowelTest, TheTowelIsTakenByATouchNearItsMiddleAndDries) {
    soap();
    settle();
    shower1();
    settle();
    engine::Sprite* icon = spa->icon(static_cast<Spa::Icon>(row(Spa::kTowel1).testedIcon));
    EXPECT_TRUE(engine::TextureCache::getInstance().isStandIn(icon->getTexture().get()));
    session().tap(centreOf(icon) + Vec2{10, -10});
    session().stepSeconds(1.05);
    hold(Spa::kTowel1);
    ASSERT_TRUE(held(Spa::kTowel1));
    EXPECT_LE(tourDropsUntilDone(Spa::kTowel1, Spa::kDropCount), 32);
    up(kNeutral);
    EXPECT_EQ(tool(Spa::kTowel1).drag_state, kDone);
    EXPECT_EQ(tool(Spa::kBlackheads).offer_state, kOffered);
}

}  // namespace
