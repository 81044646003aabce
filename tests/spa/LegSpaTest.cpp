// The leg spa, driven headless through the engine: one table-driven walk through all six steps
// from the first tweezer tap to the panel fanning out, then the cases the walk does not cross
// (plucking a plucked hair, the right mask first, a strip that stays held, the back key during a
// lock and a fresh start, a missing shower particle).
#include <algorithm>
#include <filesystem>

#include "app/SharedState.h"
#include "menus/Setting_Playarea.h"
#include "spa/legspa_screen_playarea.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using namespace spa_tools;
using engine::Vec2;
using Leg = legspa_screen_playarea;
using menus_test::MenuTest;

constexpr Vec2 kWork{630, 512};
constexpr Vec2 kPinOffset{-80, 20};                           // tweezer and leg mask markers from their tool
constexpr Vec2 kClear{600, 850};                              // over no target
constexpr int kIconOf[Leg::kToolCount] = {0, 1, 2, 3, 5, 6};  // tested icon of each tool

struct LegSpaTest : MenuTest {
    void SetUp() override { open(); }
    void open() {
        start(Leg::createScene());
        leg = screen<Leg>();
        ASSERT_NE(leg, nullptr);
        game.clear();
    }
    SpaTool& tool(int t) { return leg->tools[static_cast<size_t>(t)]; }
    // Taps a tool's icon where it stands now and waits for the tool's glide.
    void take(int t) {
        tapNode(leg->tool_icons[static_cast<size_t>(kIconOf[t])]);
        session().stepSeconds(1.05);
    }
    // Moves the held tool round and round so that its contact box covers each point in turn, as a
    // child keeps scrubbing, until the step ends or `rounds` rounds pass.
    void sweep(int t, const std::vector<Vec2>& targets, Vec2 offset, int rounds) {
        for (int r = 0; r < rounds; ++r)
            for (Vec2 target : targets)
                if (tool(t).drag_state == kHeld) move(target - offset);
    }
    std::vector<Vec2> centres(engine::Sprite* const* sprites, int count) const {
        std::vector<Vec2> out;
        for (int k = 0; k < count; ++k) out.push_back(sprites[k]->getPosition());
        return out;
    }
    size_t indexOf(const std::string& body) const {
        const auto lines = game.bodies();
        auto it = std::find(lines.begin(), lines.end(), body);
        return it == lines.end() ? std::string::npos : static_cast<size_t>(it - lines.begin());
    }
    void finishTweezer() {
        take(Leg::kTweezer);
        down(kWork);
        sweep(Leg::kTweezer, centres(leg->long_hairs, Leg::kHairCount), kPinOffset, 1);
        session().stepSeconds(1.05);
    }
    void finishMask() {
        take(Leg::kLegMask);
        down(kWork);
        for (int i = 0; i < 40; ++i) move(leg->right_mask->getPosition() - kPinOffset + Vec2{20, 0});
        for (int i = 0; i < 40 && tool(Leg::kLegMask).drag_state == kHeld; ++i)
            move(leg->left_mask->getPosition() - kPinOffset - Vec2{20, 0});
        session().stepSeconds(1.05);
    }
    // Masks the right leg, then the left, and stops at the step's end, inside its lock.
    void maskLegsUntilDone() {
        take(Leg::kLegMask);
        down(kWork);
        for (int i = 0; i < 80 && tool(Leg::kLegMask).drag_state == kHeld; ++i)
            move((i < 40 ? leg->right_mask : leg->left_mask)->getPosition() - kPinOffset);
    }
    void layStrips() {
        take(Leg::kWax);
        down(kWork);
        move(leg->left_strip_on_leg->getPosition());
        up(leg->left_strip_on_leg->getPosition());
        session().stepSeconds(1.05);  // the right strip glides in
        down(kWork);
        move(leg->right_strip_on_leg->getPosition());
        session().stepSeconds(1.6);  // the lock and the page slide
    }
    Leg* leg = nullptr;
};

// ---- the walk ----
struct WalkStep {
    const char* name;
    int tool;
    void (*work)(LegSpaTest&);  // from the icon tap to the step's end
    const char* cheer;
    int lockFrames;  // 0: the step locks nothing of its own at its end
    int next;        // offered afterwards
};

void tweezerWork(LegSpaTest& t) {
    t.take(Leg::kTweezer);
    t.down(kWork);
    t.sweep(Leg::kTweezer, t.centres(t.leg->long_hairs, Leg::kHairCount), kPinOffset, 1);
    EXPECT_EQ(t.game.count("particle eyebrow.plist"), 10u);                          // one per pluck
    EXPECT_EQ(t.leg->tools[Leg::kTweezer].sprite->getNumberOfRunningActions(), 0u);  // animations ended
}
void maskWork(LegSpaTest& t) {
    t.finishMask();
    EXPECT_EQ(t.game.count("log intersects...."), 80u);
    EXPECT_EQ(t.game.count("log opacity increase...."), 2u);
    EXPECT_EQ(t.leg->left_strip_on_leg->getPosition(), (Vec2{107.455162f, 585.878479f}));
    EXPECT_FALSE(t.leg->left_strip_on_leg->isVisible());
}
void waxWork(LegSpaTest& t) {
    t.layStrips();
    EXPECT_EQ(t.leg->right_strip_state, Leg::kPageTurned);
    EXPECT_EQ(t.leg->tool_layer->getPosition(), (Vec2{-768, 10}));
    EXPECT_EQ(t.game.count("input off"), 1u);
    t.session().tap(t.leg->left_strip_on_leg->getPosition());
    EXPECT_EQ(t.leg->tools[Leg::kSoap].offer_state, kWaiting);  // one strip peeled
    t.session().tap(t.leg->right_strip_on_leg->getPosition());
    t.session().stepSeconds(2.6);
    EXPECT_EQ(t.leg->left_mask->getPosition(), (Vec2{20000, 20000}));
    EXPECT_EQ(t.leg->right_strip_on_leg->getPosition(), (Vec2{20000, 20000}));
    EXPECT_EQ(t.leg->right_afterwax->getOpacity(), 250);
}
void soapWork(LegSpaTest& t) {
    t.take(Leg::kSoap);
    EXPECT_EQ(t.leg->tool_icons[4]->getPosition(), (Vec2{150, -1000}));  // its top leaves the panel
    t.down({580, 512});
    t.sweep(Leg::kSoap, t.centres(t.leg->bubbles, Leg::kBubbleCount), {0, 0}, 8);
    EXPECT_EQ(t.game.count("effect Cream_playing.mp3 loop"), 1u);
    EXPECT_EQ(t.leg->tool_icons[4]->getPosition(), (Vec2{768 + 140.399704f, 100}));
}
void showerWork(LegSpaTest& t) {
    t.take(Leg::kShower);
    t.down(kWork);
    t.move({600, 600});  // the latch stayed at 2: this drag is silent
    EXPECT_EQ(t.game.count("effect shower.mp3 loop"), 0u);
    t.up({600, 600});
    t.session().stepSeconds(1.05);
    t.down(kWork);
    t.sweep(Leg::kShower, t.centres(t.leg->bubbles, Leg::kBubbleCount), {0, 0}, 8);
    EXPECT_EQ(t.game.count("effect shower.mp3 loop"), 1u);
    EXPECT_TRUE(t.game.has("log water... drop...."));
    EXPECT_EQ(t.leg->tools[Leg::kShower].offer_state, 100);
    EXPECT_FALSE(t.leg->left_afterwax->isVisible());
    for (const engine::Sprite* drop : t.leg->water_drops) EXPECT_EQ(drop->getScaleX(), 1.0f);
}
void towelWork(LegSpaTest& t) {
    t.take(Leg::kTowel);
    t.down(kWork);
    t.move({600, 600});  // silent again: the shower step ended during its drag
    t.up({600, 600});
    t.session().stepSeconds(0.55);
    EXPECT_EQ(t.leg->tools[Leg::kTowel].sprite->getPosition(), (Vec2{580, 512}));  // goes home elsewhere
    t.down({580, 512});
    t.sweep(Leg::kTowel, t.centres(t.leg->water_drops, Leg::kDropCount), {0, 0}, 8);
    EXPECT_EQ(t.game.count("effect towel_playing.mp3 loop"), 1u);
    EXPECT_TRUE(t.leg->settings->panel_open);
}

const WalkStep kWalk[] = {
    {"tweezer", Leg::kTweezer, &tweezerWork, "ohwow.mp3", 60, Leg::kLegMask},
    {"leg mask", Leg::kLegMask, &maskWork, "ohwow.mp3", 60, Leg::kWax},
    {"wax strips", Leg::kWax, &waxWork, "ohwow.mp3", 0, Leg::kSoap},
    {"soap", Leg::kSoap, &soapWork, "ohwow.mp3", 60, Leg::kShower},
    {"shower", Leg::kShower, &showerWork, "cool.mp3", 60, Leg::kTowel},
    {"towel", Leg::kTowel, &towelWork, "nice1.mp3", 48, kNoTool},
};

TEST_F(LegSpaTest, WalkThroughAllSixStepsToThePanel) {
    EXPECT_EQ(tool(Leg::kTweezer).offer_state, kOffered);
    EXPECT_EQ(leg->tool_icons[0]->getNumberOfRunningActions(), 0u);  // offered, but still
    for (const WalkStep& step : kWalk) {
        SCOPED_TRACE(step.name);
        for (int t = 0; t < Leg::kToolCount; ++t)  // only this step's tool is offered
            EXPECT_EQ(tool(t).offer_state == kOffered, t == step.tool) << t;
        game.clear();
        step.work(*this);
        EXPECT_NE(tool(step.tool).drag_state, kHeld);
        EXPECT_EQ(count(std::string("effect ") + step.cheer + " once"), 1u);
        if (step.next != kNoTool) {
            EXPECT_EQ(tool(step.next).offer_state, kOffered);
        }
        if (step.lockFrames > 0) {
            const long off = game.firstFrame("input off");
            session().stepSeconds(1.1);
            EXPECT_EQ(game.firstFrame("input on") - off, step.lockFrames);
        }
        up(kClear);  // dropped or not, the touch ends
        session().stepSeconds(0.5);
        EXPECT_LE(leg->liveParticleCount(), 3u);  // finished systems leave the scene
    }
    // The scene rests: every tool out of view, nothing offered.
    for (int t = 0; t < Leg::kToolCount; ++t) {
        EXPECT_NE(tool(t).offer_state, kOffered) << t;
        const engine::Rect box = tool(t).sprite->getBoundingBox();
        EXPECT_FALSE(box.intersectsRect({0, 0, 768, 1024})) << t;
    }
    EXPECT_EQ(Setting_Playarealeg, leg->settings);
}

// ---- cases off the walk ----

TEST_F(LegSpaTest, MarkerOverAPluckedHairPlucksItAgainAndShieldsTheHairsAfterIt) {
    take(Leg::kTweezer);
    down(kWork);
    const Vec2 first = leg->long_hairs[0]->getPosition();
    move(first - kPinOffset);
    EXPECT_EQ(leg->long_hairs[0]->getScaleX(), 0.0f);
    game.clear();
    move(first - kPinOffset + Vec2{1, 0});
    EXPECT_EQ(count("effects-stop"), 1u);
    EXPECT_EQ(count("particle eyebrow.plist"), 1u);
    for (int k = 1; k < Leg::kHairCount; ++k) EXPECT_EQ(leg->long_hairs[k]->getScaleX(), 1.0f) << k;
}

TEST_F(LegSpaTest, RightMaskFillsFirstEvenWhenFull) {
    finishTweezer();
    take(Leg::kLegMask);
    down(kWork);
    // The marker's box spans the gap between the legs' masks.
    const float gap =
        (leg->left_mask->getBoundingBox().getMaxX() + leg->right_mask->getBoundingBox().getMinX()) / 2;
    const Vec2 between = Vec2{gap, 600} - kPinOffset;
    for (int i = 0; i < 45; ++i) move(between);
    EXPECT_EQ(leg->right_mask->getOpacity(), 255);
    EXPECT_EQ(leg->left_mask->getOpacity(), 0);
    EXPECT_EQ(tool(Leg::kLegMask).drag_state, kHeld);
}

TEST_F(LegSpaTest, StripLetGoBeforeItsPlaceStaysHeld) {
    finishTweezer();
    finishMask();
    take(Leg::kWax);
    down(kWork);
    move({600, 300});
    up({600, 300});
    EXPECT_EQ(leg->left_strip_state, Leg::kStripHeld);
    EXPECT_EQ(tool(Leg::kWax).sprite->getPosition(), (Vec2{600, 300}));
    down({500, 900});  // wherever the next drag starts, the strip follows
    move({520, 880});
    EXPECT_EQ(tool(Leg::kWax).sprite->getPosition(), (Vec2{520, 880}));
}

TEST_F(LegSpaTest, BackKeyIsDeadDuringALockAndAFreshVisitStartsAtTheTweezer) {
    finishTweezer();
    maskLegsUntilDone();
    ASSERT_EQ(tool(Leg::kLegMask).drag_state, kDone);
    game.clear();
    session().back();  // within the 1.0 s lock
    EXPECT_TRUE(sceneSwitches().empty());
    session().stepSeconds(1.0);
    session().back();
    EXPECT_EQ(sceneSwitches(), (std::vector<std::string>{"level_screen radial"}));
    session().stepSeconds(1.1);

    engine::Director::getInstance()->replaceScene(Leg::createScene());
    session().stepFrames(2);
    leg = screen<Leg>();
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(tool(Leg::kTweezer).offer_state, kOffered);
    EXPECT_EQ(tool(Leg::kLegMask).offer_state, kWaiting);
    EXPECT_EQ(leg->long_hairs[0]->getScaleX(), 1.0f);
    EXPECT_EQ(leg->right_mask->getOpacity(), 0);
}

TEST_F(LegSpaTest, PanelDrawsBetweenTheLegsAndTheTools) {
    EXPECT_EQ(leg->settings->getLocalZOrder(), 5);
    EXPECT_EQ(leg->tool_layer->getLocalZOrder(), 100);
    EXPECT_EQ(tool(Leg::kTweezer).sprite->getLocalZOrder(), 500);
    EXPECT_EQ(leg->legs->getLocalZOrder(), 0);
}

// Each tool's release: its home glide, and where its marker and water go.
TEST_F(LegSpaTest, ReleasedToolsGlideHomeWithTheirMarkersAndWater) {
    struct Release {
        int tool;
        Vec2 grip;  // where it rests after gliding in
        Vec2 home;
        Vec2 marker;  // after the release, the tool having been let go at kLetGo
    };
    const Vec2 kLetGo{300, 300};
    const Release rows[] = {
        {Leg::kTweezer, kWork, {630, 512}, kLetGo},  // the marker glides to the release point
        {Leg::kLegMask, kWork, {630, 512}, kLetGo},
        {Leg::kSoap, {580, 512}, {580, 512}, kLetGo},  // jumps there
        {Leg::kShower, kWork, {630, 512}, kLetGo},     // stays where the drag left it
        {Leg::kTowel, kWork, {580, 512}, {}},          // no marker
    };
    for (const Release& row : rows) {
        SCOPED_TRACE(leg->row(row.tool).name);
        for (int t = 0; t < Leg::kToolCount; ++t) tool(t).offer_state = t == row.tool ? kOffered : kTaken;
        leg->tool_layer->setPosition({row.tool >= Leg::kSoap ? -768.0f : 0.0f, 10});
        // Targets as the steps before would leave them, so the step stays open.
        if (row.tool == Leg::kShower) {
            for (engine::Sprite* bubble : leg->bubbles) bubble->setScale(1);
        }
        if (row.tool == Leg::kTowel) {
            for (engine::Sprite* drop : leg->water_drops) drop->setScale(1);
        }
        take(row.tool);
        down(row.grip);
        move(kLetGo);
        if (row.tool == Leg::kShower) {
            EXPECT_EQ(tool(row.tool).carried->getPosition(), (kLetGo + Vec2{-40, -20}));
        }
        game.clear();
        up(kLetGo);
        EXPECT_EQ(count("effect ohono.mp3 once"), 1u);
        session().stepSeconds(1.05);
        EXPECT_EQ(tool(row.tool).sprite->getPosition(), row.home);
        if (tool(row.tool).contact_marker) {
            EXPECT_EQ(tool(row.tool).contact_marker->getPosition(), row.marker);
        }
        if (row.tool == Leg::kShower) {
            EXPECT_EQ(tool(row.tool).carried->getPosition(), (kLetGo + Vec2{500000, 0}));
        }
        tool(row.tool).sprite->setPosition({2000, 2000});  // out of the next tool's way
    }
}

// Leaving while the soap is held takes its loop nowhere: the back key and Home both stop that loop
// alone; a spa left after the soap was let go (its loop already stopped) traces no stop of its own.
TEST_F(LegSpaTest, LeavingStopsTheLoopOfTheHeldSoap) {
    struct Case {
        const char* name;
        bool letGoFirst;
        bool byHome;
    };
    const Case cases[] = {
        {"back key, soap held", false, false},
        {"Home, soap held", false, true},
        {"back key, soap let go", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::getInstance()->replaceScene(Leg::createScene());
        session().stepFrames(2);
        leg = screen<Leg>();
        ASSERT_NE(leg, nullptr);
        // Straight to the soap step.
        tool(Leg::kTweezer).offer_state = kTaken;
        tool(Leg::kSoap).offer_state = kOffered;
        leg->tool_layer->setPosition({-768, 10});
        take(Leg::kSoap);
        game.clear();
        down({580, 512});
        move(leg->bubbles[0]->getPosition());
        ASSERT_EQ(count("effect Cream_playing.mp3 loop"), 1u);
        if (c.letGoFirst) up(kClear);
        game.clear();
        if (c.byHome) {
            tapNode(
                leg->settings->panel_items[SettingsPanel::kSettingsTag]);  // a new touch: the soap stays held
            session().stepSeconds(1.05);
            tapNode(leg->settings->panel_items[2]);  // Home: the map 0.5 s later
            session().stepSeconds(0.55);
        } else {
            session().back();
        }
        EXPECT_EQ(runningClass(), "level_screen");
        EXPECT_EQ(count("effect-stop Cream_playing.mp3"), c.letGoFirst ? 0u : 1u);
        EXPECT_EQ(count("effects-stop"), 0u);  // the other sounds go on
        session().stepSeconds(1.1);            // the wipe ends
    }
}

// Asset folder of links to the generated assets, without one file.
struct AssetsWithout {
    explicit AssetsWithout(const std::string& left) {
        for (const auto& entry : std::filesystem::directory_iterator(VELMORA_ASSET_DIR))
            if (entry.path().filename() != left)
                std::filesystem::create_symlink(entry.path(), dir.path() / entry.path().filename());
    }
    testing_support::TempDir dir;
};

TEST(LegSpaWithoutShowerParticle, ShowerStepRunsWithoutItsWater) {
    AssetsWithout assets("shower_particle.plist");
    runner::RunOptions options = menus_test::menuOptions("", "en", 1.0f);
    options.assetDir = assets.dir.str();
    menus_test::MenuGame game(options);
    ASSERT_TRUE(game.session().startWithScene(Leg::createScene()));
    game.session().stepFrames(1);
    Leg* leg = game.screen<Leg>();
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->tools[Leg::kShower].carried, nullptr);
    EXPECT_TRUE(game.has("particle-missing shower_particle.plist"));
    // Straight to the shower step: touch-down, drag, release and the step's end.
    leg->tools[Leg::kTweezer].offer_state = kTaken;
    leg->tools[Leg::kShower].offer_state = kOffered;
    leg->tool_layer->setPosition({-768, 10});
    for (engine::Sprite* bubble : leg->bubbles) bubble->setScale(1);
    game.tapNode(leg->tool_icons[5]);
    game.session().stepSeconds(1.05);
    game.session().queueTouchDown(kWork);
    game.session().stepFrames(1);
    for (engine::Sprite* bubble : leg->bubbles) {
        game.session().queueTouchMove(bubble->getPosition());
        game.session().stepFrames(1);
    }
    for (int i = 0; i < 40 && leg->tools[Leg::kShower].drag_state == kHeld; ++i) {
        game.session().queueTouchMove(kClear);
        game.session().stepFrames(1);
    }
    EXPECT_EQ(leg->tools[Leg::kShower].drag_state, kDone);
    game.session().queueTouchUp(kClear);
    game.session().stepFrames(2);
}

// The back key leads to the map from every step, once the lock of the step before is over.
struct LegSpaBackKeyTest : LegSpaTest, ::testing::WithParamInterface<int> {};

TEST_P(LegSpaBackKeyTest, BackKeyLeavesFromThisStep) {
    for (int i = 0; i < GetParam(); ++i) {
        game.clear();
        kWalk[i].work(*this);
        session().stepSeconds(1.1);
        up(kClear);
    }
    ASSERT_EQ(tool(kWalk[GetParam()].tool).offer_state, kOffered);
    game.clear();
    session().back();
    EXPECT_EQ(sceneSwitches(), (std::vector<std::string>{"level_screen radial"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, LegSpaBackKeyTest, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = kWalk[info.param].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace

namespace {
// A step's lock dies with the spa: a plain switch to another screen while the re-enable is pending
// gives input back at once.
TEST_F(LegSpaTest, StepLockEndsWithTheSpa) {
    finishTweezer();
    maskLegsUntilDone();
    ASSERT_EQ(tool(Leg::kLegMask).drag_state, kDone);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    ASSERT_FALSE(dispatcher->isEnabled());
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    session().stepFrames(1);
    EXPECT_TRUE(dispatcher->isEnabled());
}
}  // namespace
