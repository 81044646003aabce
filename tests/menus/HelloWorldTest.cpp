// Main menu, driven headless: the title rule, the build timeline (zoom-in, view scale, more games),
// the back key, Play and the video-ad button.
#include <filesystem>

#include "menus/HelloWorld.h"
#include "tests/menus/MenuTestSupport.h"

using menus_test::MenuGame;
using menus_test::menuOptions;
using menus_test::showsImage;

namespace {
constexpr float kAfterZoom = 0.6f;  // the 0.5 s zoom-in is over

// Starts the main menu with "set_language" stored as `stored` (0: absent) on a device language.
struct MainMenuRun {
    // The wanted choice goes into the store before the scene is created, so the menu finds it
    // while it builds. A stored value of 0 writes nothing, which leaves the key absent instead of
    // holding a zero.
    MainMenuRun(const std::string& language, int stored, const std::string& assetDir = VELMORA_ASSET_DIR)
        : game([&] {
              runner::RunOptions o = menuOptions(storeDir.str(), language);
              o.assetDir = assetDir;
              return o;
          }()) {
        if (stored != 0) game.store().setIntegerForKey("set_language", stored);
        game.session().startWithScene(HelloWorld::createScene());
        game.session().stepFrames(1);
        menu = game.screen<HelloWorld>();
    }
    // Has to stand before game: members are built in declaration order, and the initializer of
    // game reads storeDir.str(). They are destroyed in reverse, so the directory also outlives the
    // game that uses it.
    testing_support::TempDir storeDir;
    MenuGame game;
    HelloWorld* menu = nullptr;
};
}  // namespace

// A stored 1 to 11 is the title number and beats the device language: "de" with 2 gives title 2.
// Outside that range the device decides, so "de" with 12 or -1 gives 5, the same as with nothing
// stored.
TEST(MainMenuTitle, StoredChoiceOrDeviceLanguage) {
    struct Case {
        const char* language;
        int stored;
        int title;
    } cases[] = {
        {"de", 0, 5},  {"it", 0, 3}, {"pt", 0, 3}, {"nl", 0, 3},   {"ar", 0, 1},  {"ja", 0, 8},
        {"es", 0, 11}, {"de", 2, 2}, {"en", 7, 7}, {"de", 11, 11}, {"de", 12, 5}, {"de", -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " stored " + std::to_string(c.stored));
        // Built anew for every row with its own temporary store, so one row's choice can't reach
        // the next.
        MainMenuRun run(c.language, c.stored);
        ASSERT_NE(run.menu, nullptr);
        EXPECT_TRUE(showsImage(run.menu->title, "Language_title_" + std::to_string(c.title) + ".png"));
        // Only a valid stored choice goes through lockopen.
        EXPECT_EQ(run.game.has("log lockopen"), c.stored >= 1 && c.stored <= 11);
    }
}

TEST(MainMenuTitle, MissingTitleImageLeavesTheRestBuilt) {
    testing_support::TempDir assets;
    // rfind with position 0 can match only at the start of the name, so a result other than 0
    // means the entry lacks the prefix. Everything but the title images is linked into the
    // temporary directory.
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_ASSET_DIR))
        if (entry.path().filename().string().rfind("Language_title_", 0) != 0)
            std::filesystem::create_symlink(entry.path(), assets.path() / entry.path().filename());
    MainMenuRun run("de", 0, assets.str());
    ASSERT_NE(run.menu, nullptr);
    EXPECT_EQ(run.menu->title, nullptr);
    // A missing title must not cut the build short: these sprites still have to exist and hang
    // directly on the menu.
    for (engine::Sprite* sprite : {run.menu->background, run.menu->character, run.menu->play_button,
                                   run.menu->video_button, run.menu->language_button, run.menu->flower}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), run.menu);
    }
    // six sprites and the settings panel; no title
    EXPECT_EQ(run.menu->getChildren().size(), 7u);
}

// The checks follow one clock: 0.25 s is inside the zoom, 0.25 + 0.35 = 0.6 s is past its end at
// 0.5 s, and another 0.45 s gives 1.05 s, just past the more-games call.
TEST(MainMenu, ZoomsInThenTakesTheViewScaleAndAsksForMoreGames) {
    MainMenuRun run("en", 0);
    MenuGame& game = run.game;
    EXPECT_GT(run.menu->getScaleY(), 1.5f);  // zoom starts at 2.0
    game.session().stepSeconds(0.25);
    EXPECT_GT(run.menu->getScaleY(), 1.0f);
    EXPECT_LT(run.menu->getScaleY(), 2.0f);
    EXPECT_FALSE(game.has("log torvin_VIEW_SCALE= 0.900000"));  // waits for the zoom-in
    game.session().stepSeconds(0.35);
    EXPECT_TRUE(game.has("log torvin_VIEW_SCALE= 0.900000"));
    EXPECT_FLOAT_EQ(run.menu->getScaleY(), 0.9f);
    // The view scale of 0.9 applies to the height alone; the width ends the zoom at 1.0.
    EXPECT_FLOAT_EQ(run.menu->getScaleX(), 1.0f);
    EXPECT_FALSE(game.has("java moreGames ()V"));
    game.session().stepSeconds(0.45);
    EXPECT_EQ(game.count("java moreGames ()V"), 1u);  // 1.0 s after the build, once
    // Two more seconds show that the call is made once and doesn't repeat on a timer.
    game.session().stepSeconds(2);
    EXPECT_EQ(game.count("java moreGames ()V"), 1u);
}

TEST(MainMenu, BackKeyDeadForOneSecondThenAsksForTheExitDialog) {
    MainMenuRun run("en", 0);
    MenuGame& game = run.game;
    // The first press comes about 0.5 s after the build, inside the dead second. The next two come
    // at about 1.1 s, and both count, so asking for the dialog does not use up the key.
    game.session().stepSeconds(0.5);
    game.session().back();
    EXPECT_FALSE(game.has("log You pressed back button"));
    EXPECT_FALSE(game.has("java extiDialog ()V"));
    game.session().stepSeconds(0.6);
    game.session().back();
    game.session().back();
    EXPECT_EQ(game.count("log You pressed back button"), 2u);
    EXPECT_EQ(game.count("java extiDialog ()V"), 2u);
    game.session().stepFrames(2);
    EXPECT_EQ(game.screen<HelloWorld>(), run.menu);  // the scene stays
}

TEST(MainMenu, PlayLeavesForTheMapThroughTheRadialTransition) {
    MainMenuRun run("en", 0);
    MenuGame& game = run.game;
    // Tapping waits until the zoom has ended and the page scale has settled, so the button is not
    // moving under the touch.
    game.session().stepSeconds(kAfterZoom);
    game.tapSpriteForMainMenu(run.menu->play_button);
    EXPECT_TRUE(game.has("effect play_btn.mp3 once"));
    EXPECT_TRUE(game.has("scene level_screen radial"));
    EXPECT_FALSE(game.has("effect click.mp3 once"));  // no other button under the touch
}

// Measured from the first tap, the second comes after 0.5 s and is dropped, while the third comes
// after 0.5 + 0.4 = 0.9 s and requests another ad. The counts are not cleared in between, so they
// go 1, 1, 2.
TEST(MainMenu, VideoButtonLocksInputForPointEightSeconds) {
    MainMenuRun run("en", 0);
    MenuGame& game = run.game;
    game.session().stepSeconds(kAfterZoom);
    game.tapSpriteForMainMenu(run.menu->video_button);
    EXPECT_EQ(game.count("effect click.mp3 once"), 1u);
    EXPECT_EQ(game.count("java displayVideoAds ()V"), 1u);
    EXPECT_TRUE(game.has("input off"));
    game.session().stepSeconds(0.5);
    game.tapSpriteForMainMenu(run.menu->video_button);  // within 0.8 s: dropped
    EXPECT_EQ(game.count("effect click.mp3 once"), 1u);
    EXPECT_EQ(game.count("java displayVideoAds ()V"), 1u);
    game.session().stepSeconds(0.4);
    EXPECT_TRUE(game.has("input on"));
    game.tapSpriteForMainMenu(run.menu->video_button);
    EXPECT_EQ(game.count("java displayVideoAds ()V"), 2u);
}

TEST(MainMenu, LaunchReachesTheMenuAfterTheLoadingScreen) {
    testing_support::TempDir storeDir;
    MenuGame game(menuOptions(storeDir.str(), "fr"));
    // Goes through launch() instead of starting HelloWorld directly, so the loading screen has to
    // hand over to the menu by itself within the 11.1 s stepped here.
    ASSERT_TRUE(game.session().launch());
    game.session().stepSeconds(11.1);
    HelloWorld* menu = game.screen<HelloWorld>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(showsImage(menu->title, "Language_title_4.png"));
}
