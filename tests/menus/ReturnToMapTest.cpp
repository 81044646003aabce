// The way back from the play areas and pickers: every return to the map builds it anew and asks for
// the full-screen ad again.
#include "engine/core/Sprite.h"
#include "makeup/makeup_screen_playarea.h"
#include "menus/Dressup_level_screen.h"
#include "menus/GamesLink_Screen.h"
#include "menus/Spa_level_Screen.h"
#include "spa/spa_screen_playarea.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using menus_test::MenuTest;

// Every way back to the map builds it anew, and every build asks for the ad and the connection.
TEST_F(MenuTest, EveryReturnToTheMapAsksForTheFullScreenAdAgain) {
    struct Road {
        const char* from;
        engine::Scene* (*createScene)();
        float waitBeforeBack;
    };
    const Road roads[] = {{"spa picker", &Spa_level_Screen::createScene, 0},
                          {"dress-up picker", &Dressup_level_screen::createScene, 0},
                          {"more-games page", &GamesLink_Screen::createScene, 0},
                          {"makeup studio", &makeup_screen_playarea::createScene, 1.1f},
                          {"face spa", &spa_screen_playarea::createScene, 0}};
    start(roads[0].createScene());
    for (const Road& road : roads) {
        engine::Director::getInstance()->replaceScene(road.createScene());
        session().stepFrames(2);
        session().stepSeconds(road.waitBeforeBack);
        game.clear();
        session().back();
        session().stepSeconds(1.1);  // a radial return runs its wipe
        EXPECT_EQ(runningClass(), "level_screen") << road.from;
        EXPECT_EQ(count("java showFullAd ()V"), 1u) << road.from;
        EXPECT_EQ(count("java isDataConnection ()V"), 1u) << road.from;
    }
}

}  // namespace
