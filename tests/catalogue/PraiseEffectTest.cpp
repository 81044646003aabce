// The praise machine through the engine: the standard rows' spread and their sound-and-particle
// pairs, the input lock, a particle file that fails to load, and the puzzle's table.
#include <gtest/gtest.h>

#include <map>

#include "catalogue/PraiseEffect.h"
#include "engine/particle/ParticleSystem.h"
#include "tests/support/EngineSession.h"

namespace {

using testing_support::HeadlessGame;

// Real sounds with a particle file that does not exist, so whichever row is drawn, the loading
// fails and the rest of the praise can be observed. The three rows share the missing name so that
// the result does not depend on the random pick.
const PraiseTable kBrokenFiles{
    {{"case1", "pretty.mp3", "no_such.plist"},
     {"case2", "ohwow.mp3", "no_such.plist"},
     {"case3", "Perfect.mp3", "no_such.plist"}},
    0.7f,
    PraisePlace::DesignPoint,
    {358, 560},
    5,
};

// Counts the touches that get through, which makes the input lock measurable. The table is static
// because the factory passes no arguments, and it is read once, in the constructor.
struct PraiseProbe : PraiseScreen, ScreenFactory<PraiseProbe> {
    using ScreenFactory<PraiseProbe>::create;
    static inline const PraiseTable* table = &praise::kStandard;
    PraiseProbe() : PraiseScreen(*table) {}
    bool init() override {
        if (!Layer::init()) return false;
        setUpDesignSpace();
        registerTouchListener();
        setKeypadEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

struct PraiseTest : ::testing::Test {
    HeadlessGame game;
    PraiseProbe* screen = nullptr;
    // The table must be chosen before createScene() constructs the probe.
    void start(const PraiseTable& table) {
        PraiseProbe::table = &table;
        engine::Scene* scene = PraiseProbe::createScene();
        screen = static_cast<PraiseProbe*>(scene->getChildren().front());
        ASSERT_TRUE(game.session->startWithScene(scene));
        game.session->stepFrames(1);
    }
    // Restores the default, since the static pointer would otherwise carry over into the next
    // test.
    void TearDown() override { PraiseProbe::table = &praise::kStandard; }
};

TEST_F(PraiseTest, EachRowTurnsUpAboutAThirdOfTheTimeWithItsOwnSoundAndParticle) {
    start(praise::kStandard);
    constexpr int kPraises = 600;
    // Called directly and without frames in between, so the input lock does not hold back later
    // praises.
    for (int n = 0; n < kPraises; ++n) screen->finel_particle(0.1f);
    const std::map<std::string, std::pair<std::string, std::string>> pairs{
        {"log case1", {"effect pretty.mp3 once", "particle like.plist"}},
        {"log case2", {"effect ohwow.mp3 once", "particle ToolCompleteParticle.plist"}},
        {"log case3", {"effect Perfect.mp3 once", "particle dress.plist"}},
    };
    std::map<std::string, int> picks;
    const std::vector<std::string> lines = game.bodies();
    // Each praise logs three lines in a row: case, sound, particle. The bound i + 2 keeps the two
    // look-aheads inside the list.
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        auto row = pairs.find(lines[i]);
        if (row == pairs.end()) continue;
        ++picks[lines[i]];
        EXPECT_EQ(lines[i + 1], row->second.first);
        EXPECT_EQ(lines[i + 2], row->second.second);
    }
    for (const auto& [line, _] : pairs) {
        // About 200 picks are expected per row, so 141 to 259 pass. With even odds the standard
        // deviation is about 11.5, so a margin of 60 makes a chance failure very unlikely.
        EXPECT_GT(picks[line], kPraises / 3 - 60) << line;
        EXPECT_LT(picks[line], kPraises / 3 + 60) << line;
    }
    // Every system stays in the scene; the handle is the last one, over the face at z-order 5.
    int systems = 0;
    for (engine::Node* child : screen->getChildren())
        if (dynamic_cast<engine::ParticleSystemQuad*>(child)) ++systems;
    EXPECT_EQ(systems, kPraises);
    ASSERT_NE(screen->praise_particle, nullptr);
    // Last in the child list means drawn on top: the newest system follows the older ones of equal
    // z-order.
    EXPECT_EQ(screen->getChildren().back(), screen->praise_particle);
    EXPECT_EQ(screen->praise_particle->getLocalZOrder(), 5);
    // A DesignPoint place is scaled by the screen factors.
    EXPECT_EQ(screen->praise_particle->getPosition(), engine::Vec2(358 * screen->sx, 560 * screen->sy));
    EXPECT_FLOAT_EQ(screen->praise_particle->getScaleX(), screen->sx);
    EXPECT_FLOAT_EQ(screen->praise_particle->getScaleY(), screen->sy);
}

TEST_F(PraiseTest, TouchesAndTheBackKeyAreLostForPointSevenSeconds) {
    start(praise::kStandard);
    screen->finel_particle(0.1f);
    EXPECT_TRUE(game.has("input off"));
    game.session->tap({100, 100});
    game.session->back();
    game.session->stepSeconds(0.6);
    // After 0.6 s the lock still holds, so this tap is lost like the first. Lost touches are
    // dropped, not queued: the count is 1 after the final tap.
    game.session->tap({100, 100});
    EXPECT_EQ(screen->touches, 0);
    EXPECT_FALSE(game.has("log You pressed back button"));
    game.session->stepSeconds(0.1);
    EXPECT_TRUE(game.has("input on"));
    game.session->tap({100, 100});
    EXPECT_EQ(screen->touches, 1);
}

TEST_F(PraiseTest, AParticleThatFailsToLoadStillPlaysTheSoundAndEndsTheLock) {
    start(kBrokenFiles);
    const size_t childrenBefore = screen->getChildren().size();
    screen->finel_particle(0.1f);
    EXPECT_EQ(game.count("particle-missing no_such.plist"), 1u);
    // The sum is 1 whichever row was drawn: one sound, not none and not two.
    EXPECT_EQ(game.count("effect pretty.mp3 once") + game.count("effect ohwow.mp3 once") +
                  game.count("effect Perfect.mp3 once"),
              1u);
    // The handle stays null on failure, so code using it must check first.
    EXPECT_EQ(screen->praise_particle, nullptr);
    EXPECT_EQ(screen->getChildren().size(), childrenBefore);
    // The lock ends by its own timer and does not wait for a particle system to exist.
    game.session->stepSeconds(0.7);
    EXPECT_TRUE(game.has("input on"));
}

TEST_F(PraiseTest, ThePuzzleTableUsesItsVoicesThePlacedPieceAndALongerLock) {
    start(praise::kPuzzle);
    // This table takes its place from praise_point, which must be set before the praise and is not
    // multiplied by sx and sy.
    screen->praise_point = {311, 422};  // layer coordinates, used as they stand
    std::map<std::string, int> sounds;
    for (int n = 0; n < 60; ++n) screen->finel_particle(0.1f);
    for (const std::string& line : game.bodies())
        if (line.rfind("effect ", 0) == 0) ++sounds[line];
    // Just one occurrence is asked for: with even odds, 60 draws miss a given sound with a chance
    // of (2/3)^60, practically zero.
    EXPECT_GT(sounds["effect well_done.mp3 once"], 0);
    EXPECT_GT(sounds["effect pretty.mp3 once"], 0);
    EXPECT_GT(sounds["effect Perfect.mp3 once"], 0);
    // The lookups above would have added any absent name with count 0, so a size of 3 shows that
    // no other sound was played.
    EXPECT_EQ(sounds.size(), 3u);
    ASSERT_NE(screen->praise_particle, nullptr);
    EXPECT_EQ(screen->praise_particle->getPosition(), engine::Vec2(311, 422));
    EXPECT_EQ(screen->praise_particle->getLocalZOrder(), 25);
    game.clear();
    // 0.9 s is past the standard 0.7 s lock but short of this table's full second.
    game.session->stepSeconds(0.9);
    EXPECT_FALSE(game.has("input on"));
    game.session->stepSeconds(0.1);
    EXPECT_TRUE(game.has("input on"));
}

}  // namespace
