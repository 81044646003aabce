// The spa tool machine on a two-tool test table, driven headless through the engine: offers and
// inert icons, drag with the marker's offset, the sound latch, the done test on move events only,
// the step-done sequence and its lock, the page advance against the lock, release glides, the end
// through the settings panel and the sweep of finished particle systems.
#include <algorithm>

#include "app/SharedState.h"
#include "menus/Setting_Playarea.h"
#include "spa/SpaToolMachine.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using namespace spa_tools;
using engine::Vec2;
using menus_test::MenuTest;

constexpr int kBrush = 0;
constexpr int kTowel = 1;

const SpaIconRow kIcons[] = {
    {"sop_01_orvalith.png", {{140, 80}}, kBrush},                   // brush: tested
    {"sop_02_orvalith.png", {{140, 100}}, kBrush},                  // brush: pulses, leaves while out
    {"Towel-button_orvalith.png", {{768, 100}, {140, 0}}, kTowel},  // page 1
};

constexpr SpaPoint kPark{{1000, 512}};
constexpr SpaPoint kHome{{580, 512}};  // the brush's work point, and where both tools glide back to
using P = DonePart;
// clang-format off
const SpaToolRow kTools[] = {
    {.name = "brush", .testedIcon = 0, .pulseIcon = 1, .offeredFromStart = true, .markerOffset = {-80, 20},
     .nextTool = kTowel,
     .kind = {.image = "sop_03_orvalith.png", .pulseIconLeavesPanel = true, .testedIconStops = true,
              .sprite = {.z = 500, .park = kPark, .workPoint = kHome},
              .marker = {.image = "1471709227_Star Red.png", .start = kPark, .donePark = kPark,
                         .atRelease = Follow::JumpToTool},
              .loop = {.sound = "Cream_playing.mp3", .onEveryMove = true},
              .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::PulseNext, P::Particle, P::LockInput,
                               P::PageAdvance},
                      .park = {{154.376724f, -2000}}, .cheer = "ohwow.mp3"},
              .release = {.home = kHome, .seconds = 0.5f}}},
    {.name = "towel", .testedIcon = 2, .pulseIcon = 2,
     .kind = {.image = "Towel-use_orvalith.png",
              .sprite = {.z = 500, .park = kPark, .workPoint = {{630, 512}}, .clickOnTouchDown = true},
              .loop = {.sound = "towel_playing.mp3", .stopEffectsFirst = true, .onEveryMove = true},
              .end = {.done = {P::ParkTool, P::Cheer, P::MarkDone, P::OpenPanel, P::Particle, P::LockInput},
                      .park = {{665.53717f, -2000}}, .cheer = "nice1.mp3", .lockDelay = 0.8f},
              .release = {.home = kHome, .seconds = 0.5f}}},
};
// clang-format on
const SpaToolTable kTable{kTools, 2, kIcons, 3};

// A spa of two steps: the brush grows the bubble to 1.0, the towel shrinks it to 0.
class TestSpa : public SpaToolMachine, public ScreenFactory<TestSpa> {
  public:
    using ScreenFactory<TestSpa>::create;
    TestSpa() : SpaToolMachine(kTable) {}
    bool init() override {
        if (!Layer::init()) return false;
        setTopAnchor();
        setUpDesignSpace();
        reenable_delay = 1.0f;
        bubble = engine::Sprite::create("leg_spa_Bubble_orvalith.png");
        bubble->setPosition(design(300, 500));
        bubble->setScale(0);
        addChild(bubble);
        buildMarker(kBrush);
        buildToolSprite(kBrush);
        buildToolSprite(kTowel);
        TOOL_PANEL(1.0f);
        panel = Setting_Playarea::create();
        addChild(panel, 5);
        registerTouchListener();
        startParticleSweep();
        return true;
    }
    // The three phases walk both tools in the table's order.
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override {
        const Vec2 p = correctedTouchPoint(touch);
        for (int t : {kBrush, kTowel}) touchDownTool(t, p);
        for (int t : {kBrush, kTowel}) touchIcon(t, toToolLayer(p));
        return true;
    }
    void onTouchesMoved(engine::Touch* touch, engine::Event*) override {
        for (int t : {kBrush, kTowel}) dragTool(t, touch->getLocation());
    }
    void onTouchesEnded(engine::Touch* touch, engine::Event*) override {
        for (int t : {kBrush, kTowel}) releaseTool(t);
        logTouchUp(touch);
    }
    engine::Sprite* bubble = nullptr;
    class Setting_Playarea* panel = nullptr;
    int doneTests = 0;

  protected:
    void applyToolEffect(int tool) override {
        if (!contactBox(tool).intersectsRect(bubble->getBoundingBox())) return;
        const float end = tool == kBrush ? 1.0f : 0.0f;
        scaleToward(bubble, tool == kBrush ? 1.0f : 0.5f, end, end);
    }
    bool isStepDone(int tool) override {
        ++doneTests;
        return bubble->getScaleX() == (tool == kBrush ? 1.0f : 0.0f);
    }
    SettingsPanel* settingsPanel() const override { return panel; }
};

struct SpaToolMachineTest : MenuTest {
    void SetUp() override {
        start(TestSpa::createScene());
        spa = screen<TestSpa>();
        ASSERT_NE(spa, nullptr);
        game.clear();
    }
    SpaTool& tool(int t) { return spa->tools[static_cast<size_t>(t)]; }
    engine::Sprite* icon(int i) { return spa->tool_icons[static_cast<size_t>(i)]; }
    Vec2 bubbleAt() const { return spa->bubble->getPosition(); }
    // Takes the brush from the panel and waits for its glide.
    void takeBrush() {
        tapNode(icon(0));
        session().stepSeconds(1.05);
    }
    void down(Vec2 p) {
        session().queueTouchDown(p);
        session().stepFrames(1);
    }
    void move(Vec2 p, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            session().queueTouchMove(p);
            session().stepFrames(1);
        }
    }
    void up(Vec2 p) {
        session().queueTouchUp(p);
        session().stepFrames(1);
    }
    // Position of trace line `body` among the lines, or npos.
    size_t indexOf(const std::string& body) const {
        const auto lines = game.bodies();
        auto it = std::find(lines.begin(), lines.end(), body);
        return it == lines.end() ? std::string::npos : static_cast<size_t>(it - lines.begin());
    }
    // Brush dragged over the bubble until its step ends (its marker sits 80 left, 20 up of it).
    void finishBrush() {
        takeBrush();
        down(tool(kBrush).sprite->getPosition());
        const Vec2 over = bubbleAt() + Vec2{80, -20};
        for (int i = 0; i < 120 && tool(kBrush).drag_state == kHeld; ++i) move(over);
    }
    TestSpa* spa = nullptr;
};

TEST_F(SpaToolMachineTest, OnlyAnOfferedIconTakesItsTool) {
    // The towel's icon (page 1) is inert at every offer_state but 1.
    for (int state : {kWaiting, kTaken, 100}) {
        tool(kTowel).offer_state = state;
        spa->tool_layer->setPosition({-768, 10});  // its page in view
        game.clear();
        tapNode(icon(2));
        EXPECT_EQ(tool(kTowel).offer_state, state);
        EXPECT_EQ(count("effect click.mp3 once"), 0u) << state;
    }
    spa->tool_layer->setPosition({0, 10});
    tool(kTowel).offer_state = kWaiting;

    EXPECT_EQ(tool(kBrush).offer_state, kOffered);  // offered from construction, icon still
    EXPECT_EQ(icon(1)->getNumberOfRunningActions(), 0u);
    spa->startPulse(kBrush);
    tapNode(icon(0));
    EXPECT_EQ(count("effect click.mp3 once"), 1u);
    EXPECT_EQ(tool(kBrush).offer_state, kTaken);
    EXPECT_EQ(icon(1)->getNumberOfRunningActions(), 0u);  // the pulse ended
    EXPECT_EQ(icon(1)->getPosition(), (Vec2{150, -1000}));
    session().stepSeconds(1.05);
    EXPECT_EQ(tool(kBrush).sprite->getPosition(), (Vec2{580, 512}));
    tapNode(icon(0));  // taken: inert now
    EXPECT_EQ(count("effect click.mp3 once"), 1u);
}

TEST_F(SpaToolMachineTest, PulseRunsBetweenItsAbsoluteScales) {
    spa->startPulse(kBrush);
    float low = 2, high = 0;
    for (int i = 0; i < 70; ++i) {
        session().stepFrames(1);
        low = std::min(low, icon(1)->getScaleX());
        high = std::max(high, icon(1)->getScaleX());
    }
    EXPECT_NEAR(low, 0.9f, 1e-3);
    EXPECT_NEAR(high, 1.0f, 1e-3);
}

TEST_F(SpaToolMachineTest, DragCarriesMarkerAtItsOffsetAndTheLatchStartsTheLoopOnce) {
    takeBrush();
    down({580, 512});
    EXPECT_EQ(tool(kBrush).drag_state, kHeld);
    EXPECT_EQ(count("effect click.mp3 once"), 1u);  // the icon's; the brush itself is silent
    move({200, 300});
    EXPECT_EQ(tool(kBrush).sprite->getPosition(), (Vec2{200, 300}));
    EXPECT_EQ(tool(kBrush).contact_marker->getPosition(), (Vec2{120, 320}));
    move({210, 300}, 3);
    EXPECT_EQ(count("effect Cream_playing.mp3 loop"), 1u);
    EXPECT_EQ(spa->sound_latch, kLatchStarted);

    game.clear();
    up({210, 300});
    EXPECT_EQ(tool(kBrush).drag_state, kIdle);
    EXPECT_EQ(spa->sound_latch, kLatchOpen);
    EXPECT_LT(indexOf("effects-stop"), indexOf("effect ohono.mp3 once"));
    EXPECT_TRUE(game.has("log x= 210.000000  y = 300.000000"));
    EXPECT_EQ(tool(kBrush).contact_marker->getPosition(), (Vec2{210, 300}));  // jumps to the release point
    session().stepSeconds(0.55);
    EXPECT_EQ(tool(kBrush).sprite->getPosition(), (Vec2{580, 512}));  // home glide of 0.5 s

    down({580, 512});  // a new drag starts the loop again
    move({300, 300});
    EXPECT_EQ(count("effect Cream_playing.mp3 loop"), 1u);
}

TEST_F(SpaToolMachineTest, TouchOnNothingOnlyLogsItsTouchUp) {
    game.clear();
    session().tap({50, 600});
    EXPECT_EQ(game.bodies(), (std::vector<std::string>{"log x= 50.000000  y = 600.000000"}));
}

TEST_F(SpaToolMachineTest, DoneTestRunsOnMoveEventsAndPassesOnTheFirstMoveAtTheEndValue) {
    takeBrush();
    down({580, 512});
    const Vec2 over = bubbleAt() + Vec2{80, -20};
    move(over);
    const int testsAfterFirstMove = spa->doneTests;
    EXPECT_EQ(testsAfterFirstMove, 1);
    // Resting over the bubble grows it to its end, but only a move ends the step.
    session().stepSeconds(1.2);
    EXPECT_EQ(spa->bubble->getScaleX(), 1.0f);
    EXPECT_EQ(spa->doneTests, testsAfterFirstMove);
    EXPECT_EQ(tool(kBrush).drag_state, kHeld);
    up(over);  // nor does a release over the target
    EXPECT_EQ(tool(kBrush).drag_state, kIdle);
    session().stepSeconds(0.6);
    down({580, 512});
    move(over);
    EXPECT_EQ(tool(kBrush).drag_state, kDone);
}

TEST_F(SpaToolMachineTest, KeptDraggingTheStepEndsAsSoonAsTheTargetIsFull) {
    takeBrush();
    down({580, 512});
    const Vec2 over = bubbleAt() + Vec2{80, -20};
    int moves = 0;
    while (tool(kBrush).drag_state == kHeld && moves < 200) {
        move(over);
        ++moves;
    }
    EXPECT_EQ(tool(kBrush).drag_state, kDone);
    EXPECT_LE(moves, 62);  // 1.0 s of growth, then the next move
}

TEST_F(SpaToolMachineTest, StepDoneSequenceRunsInOrderAndLocksInputForTheDelay) {
    finishBrush();
    ASSERT_EQ(tool(kBrush).drag_state, kDone);
    const std::vector<size_t> order{indexOf("effects-stop"), indexOf("effect ohwow.mp3 once"),
                                    indexOf("effect Particle_sound.mp3 once"),
                                    indexOf("particle attrection_star.plist"), indexOf("input off")};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << game.bodies().size();
    EXPECT_NE(order.back(), std::string::npos);
    EXPECT_EQ(tool(kBrush).sprite->getPosition(), (Vec2{154.376724f, -2000}));
    EXPECT_EQ(tool(kBrush).contact_marker->getPosition(), (Vec2{1000, 512}));
    EXPECT_EQ(tool(kBrush).offer_state, kTaken);
    EXPECT_EQ(tool(kTowel).offer_state, kOffered);
    EXPECT_GT(icon(2)->getNumberOfRunningActions(), 0u);  // the towel's icon pulses
    EXPECT_EQ(spa->sound_latch, kLatchStarted);           // the step ended during the drag

    const long endFrame = game.firstFrame("input off");
    session().stepSeconds(1.1);
    EXPECT_EQ(game.firstFrame("input on") - endFrame, 60);
}

TEST_F(SpaToolMachineTest, PageSlidesAfterHalfASecondForOneSecondAndItsIconsFollowTheLayer) {
    finishBrush();
    session().stepSeconds(0.45);
    EXPECT_EQ(spa->tool_layer->getPositionX(), 0.0f);
    session().stepSeconds(0.6);  // the lock is over (1.0 s), the slide is not (1.5 s)
    const float midSlide = spa->tool_layer->getPositionX();
    EXPECT_LT(midSlide, 0.0f);
    EXPECT_GT(midSlide, -768.0f);
    tapNode(icon(2));  // where the icon stands now
    EXPECT_EQ(tool(kTowel).offer_state, kTaken);
    session().stepSeconds(0.5);
    EXPECT_EQ(spa->tool_layer->getPosition(), (Vec2{-768, 10}));
    EXPECT_EQ(spa->tool_layer->convertToWorldSpace(icon(2)->getPosition()), (Vec2{140, 110}));
}

TEST_F(SpaToolMachineTest, FirstDragAfterAStepEndedMidDragIsSilentAndTheLastStepOpensThePanel) {
    finishBrush();
    session().stepSeconds(1.6);
    tapNode(icon(2));
    session().stepSeconds(1.05);
    game.clear();
    down({630, 512});
    EXPECT_EQ(count("effect click.mp3 once"), 1u);  // the towel clicks at touch-down
    move(bubbleAt());
    EXPECT_EQ(count("effect towel_playing.mp3 loop"), 0u);  // the latch stayed at 2
    up(bubbleAt());
    session().stepSeconds(0.6);
    game.clear();
    down({580, 512});
    for (int i = 0; i < 60 && tool(kTowel).drag_state == kHeld; ++i) move(bubbleAt());
    EXPECT_EQ(indexOf("effects-stop"), indexOf("effect towel_playing.mp3 loop") - 1);  // stops first
    ASSERT_EQ(tool(kTowel).drag_state, kDone);
    EXPECT_TRUE(spa->panel->panel_open);
    EXPECT_LT(indexOf("effect nice1.mp3 once"), indexOf("effect tap_sound.mp3 once"));
    EXPECT_LT(indexOf("effect tap_sound.mp3 once"), indexOf("effect Particle_sound.mp3 once"));
    const long endFrame = game.firstFrame("input off");
    session().stepSeconds(1.0);
    EXPECT_EQ(game.firstFrame("input on") - endFrame, 48);  // 0.8 s
}

TEST_F(SpaToolMachineTest, CompletionParticleStandsAtSixHundredAndLeavesOnceFinished) {
    spa->complition_particle();
    ASSERT_EQ(spa->liveParticleCount(), 1u);
    const engine::Node* star = spa->getChildren().back();
    EXPECT_EQ(star->getPosition(), (Vec2{384, 600}));
    EXPECT_EQ(star->getLocalZOrder(), 0);
    const size_t children = spa->getChildren().size();
    session().stepSeconds(4.0);  // 1.5 s of emission, lives of about 1.5 s
    EXPECT_EQ(spa->liveParticleCount(), 0u);
    EXPECT_EQ(spa->getChildren().size(), children - 1);
}

TEST_F(SpaToolMachineTest, MissingParticleFileIsLeftOutAndItsHandleStaysEmpty) {
    engine::ParticleSystemQuad* handle = reinterpret_cast<engine::ParticleSystemQuad*>(&handle);
    EXPECT_EQ(spa->addParticle("no_such_effect.plist", {10, 10}, 0, &handle), nullptr);
    EXPECT_EQ(handle, nullptr);
    EXPECT_TRUE(game.has("particle-missing no_such_effect.plist"));
    EXPECT_EQ(spa->liveParticleCount(), 0u);
}

TEST_F(SpaToolMachineTest, FinishedParticleClearsTheHandleKeptToIt) {
    engine::ParticleSystemQuad* handle = nullptr;
    ASSERT_NE(spa->addParticle("eyebrow.plist", {100, 100}, 0, &handle), nullptr);
    session().stepSeconds(2.0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(spa->liveParticleCount(), 0u);
}

}  // namespace
