// Activity map: Java calls on every build, the rate gate and its per-frame check, the touch tests'
// order with the gate's early return, overlapping houses, hops, Home and the back key.
#include <algorithm>
#include <cmath>

#include "engine/core/Transition.h"
#include "menus/HelloWorld.h"
#include "menus/Rate_Us_Popup_screen.h"
#include "menus/level_screen.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using menus_test::MenuTest;
using Map = level_screen;

// Counts the rating popups that are direct children of the map; the cast gives null for children
// of other types.
size_t popupsOn(const Map* map) {
    return std::count_if(map->getChildren().begin(), map->getChildren().end(), [](engine::Node* child) {
        return dynamic_cast<Rate_Us_Popup_screen*>(child) != nullptr;
    });
}

using LevelScreenTest = MenuTest;

TEST_F(LevelScreenTest, BuildCallsJavaAndLogsItsStepsInOrder) {
    Map* map = start<Map>();
    ASSERT_NE(map, nullptr);
    const std::vector<std::string> wanted = {"java isDataConnection ()V",
                                             "log 1_level",
                                             "java showFullAd ()V",
                                             "log 2_level",
                                             "log 3_level",
                                             "log 6_level",
                                             "log 7_level",
                                             "log 8_level"};
    // Walks the trace once and moves on only when the next wanted line turns up, so other lines
    // may lie between them but the order must hold. All eight found leaves next at 8, and the min
    // in the message then keeps the index at 7.
    size_t next = 0;
    for (const std::string& line : game.bodies())
        if (next < wanted.size() && line == wanted[next]) ++next;
    EXPECT_EQ(next, wanted.size()) << "missing or out of order: "
                                   << wanted[std::min(next, wanted.size() - 1)];
    // The walk above would accept a repeated line, so the ad call is counted separately.
    EXPECT_EQ(count("java showFullAd ()V"), 1u);
    EXPECT_GT(map->more_games_arrow->getPositionX(), 1e14f);  // outside every view
}

TEST_F(LevelScreenTest, FirstBuildFindsTheGateClosedAndItsFirstFrameOpensIt) {
    ASSERT_EQ(get_rateus_item, 1);
    // No frame is stepped yet, so the map is seen exactly as its build left it: the gate value is
    // still 1 and the lock sits on the puzzle house.
    ASSERT_TRUE(session().startWithScene(Map::createScene()));
    Map* map = screen<Map>();
    EXPECT_EQ(count("log if(get_rateus_item==2)"), 0u);
    EXPECT_EQ(map->lock->getPosition(), map->houses[Map::kPuzzleHouse]->getPosition());

    session().stepFrames(1);
    // The per-frame check raises the gate from 1 to 2 and moves the lock out of sight.
    EXPECT_EQ(get_rateus_item, 2);
    EXPECT_EQ(map->lock->getPosition(), engine::Vec2(2000, 2000));
    game.clear();
    session().stepFrames(5);
    EXPECT_EQ(count("log 4.1"), 5u);  // every frame
    EXPECT_EQ(count("log 5"), 5u);

    // Every later build opens the house in its own set-up.
    Map* second = Map::create();
    // The trace was cleared before the five frames, so this single line comes from the second
    // map's build and not from the frame check. No frame runs for this map, which means its own
    // set-up moved the lock.
    EXPECT_EQ(count("log if(get_rateus_item==2)"), 1u);
    EXPECT_EQ(second->lock->getPosition(), engine::Vec2(2000, 2000));
}

TEST_F(LevelScreenTest, FirstMapThroughTheRadialTransitionOpensThePuzzleOnTheFirstTap) {
    start<HelloWorld>();
    engine::Scene* mapScene = Map::createScene();
    // Taken from the scene's children, because during the transition the map is not yet the
    // running scene.
    Map* map = dynamic_cast<Map*>(mapScene->getChildren().front());
    map->retain();  // looked at after the puzzle has replaced it
    engine::Director::getInstance()->replaceScene(engine::TransitionRadialCW::create(1.0f, mapScene));
    // The loop ends at the first recorded scene switch, so the one that brought in the map must
    // not be in the trace. Its limit of 60 taps keeps a map that never reacts from hanging the
    // test.
    game.clear();
    // Tap the puzzle house from the first frame on; taps during the transition are dropped.
    for (int i = 0; i < 60 && sceneSwitches().empty(); ++i)
        session().tap(centreOf(map->houses[Map::kPuzzleHouse]));
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"puzzle_playarea plain"});
    // The map's first frame opened the gate before a tap was accepted, so the rating popup doesn't
    // appear. The single tap sound shows that the earlier taps had no effect.
    EXPECT_EQ(popupsOn(map), 0u);
    EXPECT_EQ(count("effect level_viewtap.mp3 once"), 1u);
    map->release();
}

TEST_F(LevelScreenTest, ClosedGateShowsThePopupAndEndsTheTouch) {
    Map* map = start<Map>();
    // The photo-shoot house and tile 1's test point lie under the puzzle house for this touch.
    map->houses[Map::kPhotoHouse]->setPosition(map->houses[Map::kPuzzleHouse]->getPosition());
    // start() has left the gate open, so it is closed by hand right before the tap. Any frame
    // stepped in between would let the map set it back to 2.
    get_rateus_item = 1;
    game.clear();
    tapNode(map->houses[Map::kPuzzleHouse]);
    EXPECT_EQ(popupsOn(map), 1u);
    // The photo house lies under the same touch and would have added a second sound, so a count of
    // 1 shows that the handler returned after showing the popup.
    EXPECT_EQ(count("effect level_viewtap.mp3 once"), 1u);  // the photo-shoot test did not run
    EXPECT_TRUE(sceneSwitches().empty());
    session().stepFrames(2);
    EXPECT_EQ(runningClass(), "level_screen");
    EXPECT_EQ(get_rateus_item, 2);  // the map's own check opened it on the next frame
}

TEST_F(LevelScreenTest, OpenGatePuzzleTapStopsTheLockAndOpensThePuzzle) {
    Map* map = start<Map>();
    engine::Sprite* lock = map->lock;
    lock->retain();  // the map goes with its scene during the tap; the lock is still looked at after
    game.clear();
    tapNode(map->houses[Map::kPuzzleHouse]);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"puzzle_playarea plain"});
    // The lock's animation has to be stopped as well as the sprite moved, or a running action
    // could go on changing it.
    EXPECT_EQ(lock->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(lock->getPosition(), engine::Vec2(2000, 2000));
    lock->release();
    session().stepFrames(1);
    EXPECT_EQ(runningClass(), "puzzle_playarea");
}

TEST_F(LevelScreenTest, EachHouseOpensItsScreen) {
    struct Case {
        int house;
        const char* scene;
    };
    const Case cases[] = {{Map::kSpaHouse, "Spa_level_Screen"},
                          {Map::kMakeupHouse, "makeup_screen_playarea"},
                          {Map::kDressupHouse, "Dressup_level_screen"},
                          {Map::kPuzzleHouse, "puzzle_playarea"},
                          {Map::kPhotoHouse, "photo_view_playarea"}};
    // Gives the director a running scene, so the first case can use replaceScene just like the
    // later ones.
    start<HelloWorld>();
    for (const Case& c : cases) {
        // A tap on a house leaves the map, so a new one is put in place for every case.
        engine::Director::getInstance()->replaceScene(Map::createScene());
        session().stepFrames(2);
        Map* map = screen<Map>();
        ASSERT_NE(map, nullptr);
        game.clear();
        tapNode(map->houses[c.house]);
        EXPECT_EQ(sceneSwitches(), std::vector<std::string>{std::string(c.scene) + " plain"}) << c.scene;
        EXPECT_EQ(count("effect level_viewtap.mp3 once"), 1u) << c.scene;
        EXPECT_EQ(runningClass(), c.scene);
    }
}

// The makeup house is tested before the dress-up house and neither ends the touch, so both ask for
// a scene. The second request replaces the first before it is shown, and only Dressup_level_screen
// runs.
TEST_F(LevelScreenTest, TouchOnTwoHousesRunsBothAndTheLaterSceneWins) {
    Map* map = start<Map>();
    map->houses[Map::kMakeupHouse]->setPosition(map->houses[Map::kDressupHouse]->getPosition());
    game.clear();
    tapNode(map->houses[Map::kDressupHouse]);
    EXPECT_EQ(sceneSwitches(),
              (std::vector<std::string>{"makeup_screen_playarea plain", "Dressup_level_screen plain"}));
    EXPECT_EQ(count("effect level_viewtap.mp3 once"), 2u);
    EXPECT_EQ(runningClass(), "Dressup_level_screen");
}

TEST_F(LevelScreenTest, HousesHopOnAWholeSecondFromOneToFiveAfterTheBuild) {
    Map* map = start<Map>();
    float restY[Map::kHouseCount];
    // Time in seconds of the first change in height, with -1 meaning that the house has not moved
    // yet. Only the first change is kept, so later hops don't overwrite it.
    double firstMove[Map::kHouseCount];
    for (int i = 0; i < Map::kHouseCount; ++i) {
        restY[i] = map->houses[i]->getPositionY();
        firstMove[i] = -1;
    }
    // 370 frames are a little over 6 s, enough for a house that waits the full 5 s.
    for (int frame = 1; frame <= 6 * 60 + 10; ++frame) {
        session().stepFrames(1);
        for (int i = 0; i < Map::kHouseCount; ++i)
            if (firstMove[i] < 0 && map->houses[i]->getPositionY() != restY[i]) firstMove[i] = frame / 60.0;
    }
    for (int i = 0; i < Map::kHouseCount; ++i) {
        ASSERT_GT(firstMove[i], 0) << "house " << i << " never hopped";
        // Example: a house first seen off its rest height on frame 120 gives 2.0 + 1/60, about
        // 2.017 s. That rounds to 2 and is off by one frame, within the two frames allowed below.
        const double seconds = firstMove[i] + 1.0 / 60;  // the build's own frame came first
        const double whole = std::round(seconds);
        EXPECT_GE(whole, 1) << "house " << i;
        EXPECT_LE(whole, 5) << "house " << i;
        EXPECT_LE(std::abs(seconds - whole), 2.0 / 60) << "house " << i << " started at " << seconds;
    }
}

TEST_F(LevelScreenTest, HomeAndBackKeyLeadToTheMainMenu) {
    Map* map = start<Map>();
    game.clear();
    tapNode(map->home_button);
    EXPECT_EQ(count("effect click.mp3 once"), 1u);
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"HelloWorld plain"});

    // The Home tap has replaced the map, so the back key is tried on a new one.
    engine::Director::getInstance()->replaceScene(Map::createScene());
    session().stepFrames(2);
    game.clear();
    session().back();
    EXPECT_TRUE(game.has("log You pressed back button"));
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"HelloWorld plain"});
    // The switch is recorded at once, but the new scene runs only after the next frame.
    session().stepFrames(1);
    EXPECT_EQ(runningClass(), "HelloWorld");
}

TEST_F(LevelScreenTest, VideoButtonLocksAllInputForPointEightSeconds) {
    Map* map = start<Map>();
    game.clear();
    tapNode(map->video_button);
    EXPECT_EQ(count("java displayVideoAds ()V"), 1u);
    // Both the second tap and the back key fall inside the 0.8 s lock and must leave no trace, so
    // the lock covers keys as well as touches. Once the time has passed, the same key press is
    // logged.
    tapNode(map->video_button);
    session().back();
    EXPECT_EQ(count("java displayVideoAds ()V"), 1u);
    EXPECT_FALSE(game.has("log You pressed back button"));
    session().stepSeconds(0.8);
    session().back();
    EXPECT_TRUE(game.has("log You pressed back button"));
}

}  // namespace
