// Picture puzzle, driven headless: pick-up among overlapping pieces, placement during the drag
// against the piece's own place only, completion one second after the fifth piece, the picture
// switch and its timing, the puzzle's praise, released pieces, rebuilt pictures and the ways out.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/particle/ParticleSystem.h"
#include "puzzle_photo/puzzle_playarea.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using engine::Vec2;
using P = puzzle_playarea;

constexpr int kFramesPerSecond = 60;
const Vec2 kParked{2000, 2000};

struct PuzzleTest : menus_test::MenuTest {
    void SetUp() override {
        puzzle = start<puzzle_playarea>();
        ASSERT_NE(puzzle, nullptr);
        game.clear();
    }
    P::PictureSet& set(int picture) { return puzzle->pictures[picture]; }
    Vec2 trayCentre(int picture, int piece) { return set(picture).tray[piece]->getPosition(); }
    Vec2 targetAt(int picture, int piece) { return set(picture).targets[piece]->getPosition(); }

    // Picks a piece up from the tray and drags it onto its place; waits out the 1.0 s lock.
    void placePiece(int picture, int piece) {
        down(trayCentre(picture, piece));
        move(targetAt(picture, piece));
        up(targetAt(picture, piece));  // dropped: the lock is on
        session().stepSeconds(1.0);
    }
    void choose(int picture) {
        tapNode(puzzle->picture_buttons[picture]);
        session().stepSeconds(0.5);
    }
    int childCount() const { return static_cast<int>(puzzle->getChildren().size()); }

    puzzle_playarea* puzzle = nullptr;
};

TEST_F(PuzzleTest, StartsWithTheBothCharactersPieceInTheTray) {
    EXPECT_EQ(puzzle_choose, P::kBoth);
    const Vec2 slots[] = {{},
                          {80.47155f, 98.680222f},
                          {230.202118f, 94.68679f},
                          {375.963837f, 89.695007f},
                          {525.720642f, 94.68679f},
                          {675, 94}};
    for (int i = 1; i <= P::kPieceCount; ++i) {
        EXPECT_EQ(trayCentre(P::kBoth, i), slots[i]) << i;
        EXPECT_FALSE(set(P::kBoth).targets[i]->isVisible()) << i;
        EXPECT_TRUE(set(P::kBoth).tray[i]->isVisible()) << i;
        EXPECT_EQ(set(P::kBoy).tray[i], nullptr);
    }
    // Pieces built during the set-up draw below the full pictures (added later, z-order 0).
    const auto& children = puzzle->getChildren();
    auto index = [&](engine::Node* n) {
        return std::find(children.begin(), children.end(), n) - children.begin();
    };
    EXPECT_LT(index(set(P::kBoth).tray[5]), index(puzzle->more_button));
    EXPECT_LT(index(puzzle->full_pictures[P::kBoy]), index(puzzle->full_pictures[P::kBoth]));
}

TEST_F(PuzzleTest, OfOverlappingPiecesTheHighestNumberedIsHeld) {
    const Vec2 pile{300, 300};
    for (int i : {2, 3, 4}) set(P::kBoth).tray[i]->setPosition(pile);
    down(pile);
    const int held[] = {0, P::kNotHeld, P::kNotHeld, P::kNotHeld, P::kHeld, P::kNotHeld};
    for (int i = 1; i <= P::kPieceCount; ++i) EXPECT_EQ(set(P::kBoth).drag_state[i], held[i]) << i;
    EXPECT_EQ(count("effect click.mp3 once"), 3u);  // one per piece hit
}

// A piece snaps at the first move whose box touches its own place's box (edges count); another
// piece's place does not catch it, and the finger need not lift.
TEST_F(PuzzleTest, PiecePlacesDuringTheMoveOnItsOwnPlaceOnly) {
    P::PictureSet& both = set(P::kBoth);
    both.targets[1]->setPosition(600, 800);  // whole numbers: the touching edge is exact
    const float reach =
        (both.targets[1]->getBoundingBox().size.height + both.tray[1]->getBoundingBox().size.height) / 2;
    down(trayCentre(P::kBoth, 1));
    move(targetAt(P::kBoth, 3));   // over piece 3's place
    move({600, 800 - reach - 1});  // one unit short
    EXPECT_EQ(both.touch_var[1], 0);
    EXPECT_EQ(both.touch_var[3], 0);
    EXPECT_TRUE(both.tray[1]->isVisible());

    move({600, 800 - reach});  // edges touch
    EXPECT_EQ(both.drag_state[1], P::kPlacedByDrag);
    EXPECT_EQ(both.touch_var[1], P::kPlaced);
    EXPECT_FALSE(both.tray[1]->isVisible());
    EXPECT_EQ(both.tray[1]->getPosition(), kParked);
    session().stepFrames(1);  // the pop starts by showing the target
    EXPECT_TRUE(both.targets[1]->isVisible());
    EXPECT_TRUE(game.has("log touch_var_both1=1"));
    session().stepSeconds(0.5);
    EXPECT_NEAR(both.targets[1]->getScaleX(), 1.1f, 1e-2);  // the pop: 1.1, then 1.0
    session().stepSeconds(0.5);
    EXPECT_NEAR(both.targets[1]->getScaleX(), 1.0f, 1e-2);
}

// The puzzle's praise: 1.0 s lock, its own voices, the particle on the placed piece's truncated
// position at z-order 25.
TEST_F(PuzzleTest, PlacementPraisesWithThePuzzlesVariant) {
    const std::map<std::string, std::string> voices{{"log case1", "effect well_done.mp3 once"},
                                                    {"log case2", "effect pretty.mp3 once"},
                                                    {"log case3", "effect Perfect.mp3 once"}};
    for (int piece = 1; piece <= 3; ++piece) {
        game.clear();
        down(trayCentre(P::kBoth, piece));
        move(targetAt(P::kBoth, piece));
        const long locked = game.firstFrame("input off");
        ASSERT_GE(locked, 0);
        engine::ParticleSystemQuad* particle = puzzle->praise_particle;
        ASSERT_NE(particle, nullptr);
        EXPECT_EQ(particle->getParent(), puzzle);
        EXPECT_EQ(particle->getLocalZOrder(), 25);
        EXPECT_EQ(particle->getPosition(),
                  Vec2(std::trunc(targetAt(P::kBoth, piece).x), std::trunc(targetAt(P::kBoth, piece).y)));
        int rows = 0;
        for (const auto& [log, sound] : voices)
            if (game.has(log)) {
                ++rows;
                EXPECT_TRUE(game.has(sound)) << log;
            }
        EXPECT_EQ(rows, 1);
        session().back();  // dropped while the lock lasts, like the touch-up
        up(targetAt(P::kBoth, piece));
        session().stepSeconds(1.0);
        EXPECT_EQ(game.firstFrame("input on") - locked, kFramesPerSecond);
        EXPECT_TRUE(sceneSwitches().empty());
    }
}

TEST_F(PuzzleTest, PictureCompletesOneSecondAfterTheFifthPiece) {
    for (int piece = 1; piece <= 4; ++piece) placePiece(P::kBoth, piece);
    EXPECT_FALSE(puzzle->isScheduled("both_full_Show"));
    down(trayCentre(P::kBoth, 5));
    move(targetAt(P::kBoth, 5));
    EXPECT_EQ(set(P::kBoth).touch_var[1], P::kCompleted);
    engine::Sprite* full = puzzle->full_pictures[P::kBoth];
    session().stepFrames(kFramesPerSecond - 1);
    EXPECT_EQ(full->getPositionX(), 38000.006561f);
    session().stepFrames(1);
    EXPECT_EQ(full->getPosition(), Vec2(380.006561f, 568.906372f));
    for (int i = 1; i <= P::kPieceCount; ++i) {
        EXPECT_EQ(set(P::kBoth).targets[i]->getPosition(), kParked) << i;
        EXPECT_EQ(set(P::kBoth).tray[i]->getPosition(), kParked) << i;
    }
}

// puzzle_choose changes only when the builder runs, 0.5 s after the button; the pieces in play and
// the full pictures are parked at once.
TEST_F(PuzzleTest, PictureSwitchBuildsTheChosenPictureHalfASecondLater) {
    placePiece(P::kBoth, 1);
    game.clear();
    tapNode(puzzle->picture_buttons[P::kBoy]);  // down and up: two frames
    EXPECT_EQ(count("effect click.mp3 once"), 1u);
    EXPECT_EQ(puzzle_choose, P::kBoth);
    for (int i = 1; i <= P::kPieceCount; ++i) {
        EXPECT_EQ(set(P::kBoth).tray[i]->getPosition(), kParked);
        EXPECT_EQ(set(P::kBoth).targets[i]->getPosition(), kParked);
    }
    session().stepFrames(kFramesPerSecond / 2 - 2);  // to 29 frames after the press
    EXPECT_EQ(puzzle_choose, P::kBoth);
    EXPECT_EQ(set(P::kBoy).tray[1], nullptr);
    session().stepFrames(1);
    EXPECT_EQ(puzzle_choose, P::kBoy);
    EXPECT_EQ(trayCentre(P::kBoy, 1), Vec2(80.47155f, 98.680222f));
    EXPECT_EQ(targetAt(P::kBoy, 5), Vec2(376.013153f, 568.906372f));
    // The boy's pieces answer, and their placement is not logged.
    placePiece(P::kBoy, 2);
    EXPECT_EQ(set(P::kBoy).touch_var[2], P::kPlaced);
    EXPECT_FALSE(game.has("log touch_var_both2=1"));
    for (const std::string& line : game.bodies())
        EXPECT_EQ(line.find("touch_var"), std::string::npos) << line;
}

// Only the last chosen picture is built; rebuilding a picture removes its earlier set and starts
// its placement afresh, so it never completes with pieces left in the tray.
TEST_F(PuzzleTest, RebuiltPictureStartsAfreshAndOnlyTheLastChoiceIsBuilt) {
    const int before = childCount();
    placePiece(P::kBoth, 1);
    placePiece(P::kBoth, 2);
    tapNode(puzzle->picture_buttons[P::kBoy]);
    tapNode(puzzle->picture_buttons[P::kGirl]);
    session().stepSeconds(0.5);
    EXPECT_EQ(puzzle_choose, P::kGirl);
    EXPECT_EQ(set(P::kBoy).tray[1], nullptr);
    EXPECT_NE(set(P::kGirl).tray[1], nullptr);

    choose(P::kBoth);
    EXPECT_EQ(puzzle_choose, P::kBoth);
    EXPECT_EQ(set(P::kBoth).touch_var[1], 0);
    EXPECT_EQ(set(P::kBoth).touch_var[2], 0);
    for (int i = 1; i <= P::kPieceCount; ++i) EXPECT_EQ(trayCentre(P::kBoth, i).y < 200, true) << i;
    const int particles = 2;
    EXPECT_EQ(childCount(), before + P::kPieceCount * 2 + particles);  // both's and girl's sets, no duplicate

    for (int piece = 3; piece <= P::kPieceCount; ++piece) placePiece(P::kBoth, piece);
    EXPECT_FALSE(puzzle->isScheduled("both_full_Show"));  // pieces 1 and 2 are still in the tray
    placePiece(P::kBoth, 1);
    placePiece(P::kBoth, 2);
    EXPECT_EQ(puzzle->full_pictures[P::kBoth]->getPosition(), Vec2(380.006561f, 568.906372f));
}

// The fifth piece placed within the 0.5 s before a rebuild of its own picture: the rebuild also
// drops the completion that placement scheduled, so the fresh set stays in the tray.
TEST_F(PuzzleTest, RebuildCancelsThePendingCompletionOfItsPicture) {
    for (int piece = 1; piece <= 4; ++piece) placePiece(P::kBoth, piece);
    tapNode(puzzle->picture_buttons[P::kBoth]);
    down(trayCentre(P::kBoth, 5));
    move(targetAt(P::kBoth, 5));
    ASSERT_TRUE(puzzle->isScheduled("both_full_Show"));
    up(targetAt(P::kBoth, 5));
    session().stepSeconds(0.5);  // the rebuild
    EXPECT_FALSE(puzzle->isScheduled("both_full_Show"));
    session().stepSeconds(1.0);                                          // past the old set's completion time
    EXPECT_EQ(puzzle->full_pictures[P::kBoth]->getPosition(), kParked);  // where the button put it
    const Vec2 slot1{80.47155f, 98.680222f}, slot5{675, 94};
    EXPECT_EQ(trayCentre(P::kBoth, 1), slot1);
    EXPECT_EQ(trayCentre(P::kBoth, 5), slot5);
    for (int i = 1; i <= P::kPieceCount; ++i) EXPECT_EQ(set(P::kBoth).touch_var[i], 0) << i;
}

// A piece dropped short of its place eases back to its slot over 0.5 s and is let go: a later touch
// that starts elsewhere and moves leaves it in the tray.
TEST_F(PuzzleTest, ReleasedPieceEasesBackToItsSlotAndIsLetGo) {
    const Vec2 slot = trayCentre(P::kBoth, 2);
    down(slot);
    move({384, 400});
    up({384, 400});
    EXPECT_EQ(set(P::kBoth).drag_state[2], P::kNotHeld);
    session().stepSeconds(0.5);
    EXPECT_NEAR(trayCentre(P::kBoth, 2).x, slot.x, 1e-3);
    EXPECT_NEAR(trayCentre(P::kBoth, 2).y, slot.y, 1e-3);

    down({384, 300});  // on the board, no piece there
    move({384, 350});
    up({384, 350});
    EXPECT_NEAR(trayCentre(P::kBoth, 2).x, slot.x, 1e-3);
    EXPECT_NEAR(trayCentre(P::kBoth, 2).y, slot.y, 1e-3);
    EXPECT_TRUE(game.has("log x= 384.000000  y = 350.000000"));
}

// A piece caught again while it eases back stays under the finger; its return glide is over.
TEST_F(PuzzleTest, PieceCaughtOnItsWayBackFollowsTheFingerOnly) {
    down(trayCentre(P::kBoth, 2));
    move({384, 400});
    up({384, 400});
    session().stepSeconds(0.1);
    down(trayCentre(P::kBoth, 2));
    move({300, 450});
    session().stepSeconds(0.6);
    EXPECT_EQ(set(P::kBoth).drag_state[2], P::kHeld);
    EXPECT_NEAR(trayCentre(P::kBoth, 2).x, 300, 1e-3);
    EXPECT_NEAR(trayCentre(P::kBoth, 2).y, 450, 1e-3);
}

TEST_F(PuzzleTest, MenuAndMoreButtonsAndTheBackKey) {
    tapNode(puzzle->more_button);
    EXPECT_EQ(count("java moreGames ()V"), 1u);
    session().back();  // dead for the first second
    EXPECT_TRUE(sceneSwitches().empty());
    session().stepSeconds(1.0);
    session().back();
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen radial"});

    engine::Director::getInstance()->replaceScene(puzzle_playarea::createScene());
    session().stepFrames(1);
    puzzle = screen<puzzle_playarea>();
    ASSERT_NE(puzzle, nullptr);
    game.clear();
    tapNode(puzzle->menu_button);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"level_screen plain"});
    EXPECT_EQ(count("effect click.mp3 once"), 1u);
}

}  // namespace
