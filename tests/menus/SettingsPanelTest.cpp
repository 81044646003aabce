// Settings panels, driven headless: fan-out and fold (with the 1.0 s menu lock), the outside fan
// call, the process-wide sound switch across screens and launches, share and the in-game Home.
#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "menus/Baby_setting_panel.h"
#include "menus/HelloWorld.h"
#include "menus/Setting_Playarea.h"
#include "tests/menus/MenuTestSupport.h"

using menus_test::MenuGame;
using menus_test::menuOptions;
using menus_test::showsImage;

namespace {
constexpr float kAfterZoom = 0.6f;
// Also longer than the 1.0 s menu lock, so after this wait the buttons take taps again.
constexpr float kFanTime = 1.3f;  // the farthest button's move
constexpr float kSpacing = 120.0f;

template <class Panel>
Panel* findPanel(engine::Node* host) {
    // Returns the first child of the wanted type in child order, or null when the host has none.
    for (engine::Node* child : host->getChildren())
        if (auto* panel = dynamic_cast<Panel*>(child)) return panel;
    return nullptr;
}

// Distance of every menu from where the fan puts it (open) or from the panel point (closed).
float worstOffset(const SettingsPanel* panel, engine::Vec2 point, engine::Vec2 step, bool open) {
    float worst = 0;
    // Tags and array places start at 1, so place 0 is skipped. Button i belongs i - 1 steps from
    // the panel point: the settings button stays put in both states, and button 5 ends 4 * 120 =
    // 480 away.
    for (int i = 1; i <= panel->panel_item_count; ++i) {
        const engine::Vec2 expected = open ? point + step * static_cast<float>(i - 1) : point;
        const engine::Vec2 d = panel->panel_menus[i]->getPosition() - expected;
        // Keeping the largest distance lets one number stand for the whole panel: a single stray
        // button is enough to fail a check.
        worst = std::fmax(worst, std::hypot(d.x, d.y));
    }
    return worst;
}

// The main menu with its panel.
class MainMenuPanel : public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    // Kept apart from SetUp so that a test can launch a second time. The store folder belongs to
    // the fixture, so a second launch works on the same folder as the first.
    void start() {
        game = std::make_unique<MenuGame>(menuOptions(storeDir.str()));
        game->session().startWithScene(HelloWorld::createScene());
        game->session().stepSeconds(kAfterZoom);
        panel = findPanel<Baby_setting_panel>(game->screen<HelloWorld>());
        ASSERT_NE(panel, nullptr);
        // Drops the lines written during start-up, so the counts in the tests begin with the first
        // tap.
        game->clear();
    }
    // Aims at the place where the button is now. While the panel is folded all buttons share one
    // point and the settings button lies on top, so other tags need openPanel() first.
    void tapButton(int tag) { game->tapNode(panel->panel_items[tag]); }
    void openPanel() {
        tapButton(1);
        game->session().stepSeconds(kFanTime);
    }

    // Declared before the game because members are destroyed in reverse order: the game is gone
    // before its store folder.
    testing_support::TempDir storeDir;
    std::unique_ptr<MenuGame> game;
    Baby_setting_panel* panel = nullptr;
    const engine::Vec2 point{700, 150};
    const engine::Vec2 up{0, kSpacing};
};

// A play area stand-in holding the in-game panel at z-order 5.
class InGamePanel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game comes first: its constructor sets up the view and empties the texture cache, so
        // the panel's images must be loaded after it.
        game = std::make_unique<MenuGame>(menuOptions(storeDir.str()));
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* host = engine::Layer::create();
        panel = Setting_Playarea::create();
        host->addChild(panel, 5);
        scene->addChild(host);
        game->session().startWithScene(scene);
        game->session().stepFrames(1);
        game->clear();
    }
    void tapButton(int tag) { game->tapNode(panel->panel_items[tag]); }

    testing_support::TempDir storeDir;
    std::unique_ptr<MenuGame> game;
    // The word class is needed because a global variable has the same name as the type and would
    // hide it here. In Setting_Playarea::create() the name stands before ::, where variables are
    // not considered.
    class Setting_Playarea* panel = nullptr;
    const engine::Vec2 point{60, 960};
    const engine::Vec2 right{kSpacing, 0};
};
}  // namespace

TEST_F(MainMenuPanel, StartsFoldedWithTheSettingsButtonOnTop) {
    EXPECT_FALSE(panel->panel_open);
    EXPECT_EQ(panel->panel_item_count, 5);
    EXPECT_EQ(panel->panel_direction, 2);
    EXPECT_EQ(panel->getLocalZOrder(), 5);
    // Exact equality is right here because no button has moved yet. After a move the tests allow
    // 0.01 for rounding.
    EXPECT_EQ(worstOffset(panel, point, up, false), 0.0f);
    EXPECT_EQ(panel->getChildren().back(), panel->panel_menus[1]);  // added last
    for (int tag = 1; tag <= 5; ++tag) {
        EXPECT_EQ(panel->panel_items[tag]->getTag(), tag);
        EXPECT_EQ(panel->panel_menus[tag]->getChildren().front(), panel->panel_items[tag]);
    }
    EXPECT_FLOAT_EQ(panel->panel_items[1]->getScaleX(), 1.2f);
    EXPECT_TRUE(showsImage(panel->panel_items[3]->getNormalImage(), "Sound-On.png"));
}

TEST_F(MainMenuPanel, OpensUpwardAndIgnoresASecondTapWithinOneSecond) {
    tapButton(1);
    EXPECT_TRUE(panel->panel_open);
    EXPECT_EQ(game->count("effect tap_sound.mp3 once"), 1u);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(panel->panel_menus[i]->isEnabled());
    game->session().stepSeconds(0.5);
    // Falls inside the menu lock, so neither the state nor the sound count may change. If the tap
    // got through, the panel would fold and a second tap sound would be logged.
    tapButton(1);
    EXPECT_TRUE(panel->panel_open);
    EXPECT_EQ(game->count("effect tap_sound.mp3 once"), 1u);
    game->session().stepSeconds(kFanTime);
    EXPECT_LT(worstOffset(panel, point, up, true), 0.01f);
    EXPECT_TRUE(panel->panel_menus[5]->isEnabled());
    EXPECT_FLOAT_EQ(panel->panel_items[1]->getRotation(), 0.0f);  // the main-menu button does not turn
}

TEST_F(MainMenuPanel, FoldMidMoveBringsEveryButtonBackToThePanelPoint) {
    tapButton(1);
    // The wait has to hit a narrow window: the 1.0 s lock must be over for the fold to be
    // accepted, while the farthest buttons are still on their way. The next check confirms that
    // the second half holds.
    game->session().stepSeconds(1.0);  // the last buttons are still moving
    EXPECT_GT(worstOffset(panel, point, up, true), 1.0f);
    tapButton(1);
    EXPECT_FALSE(panel->panel_open);
    // Longer than a full fan move, so an opening move that was left running would have carried its
    // button away from the panel point by now.
    game->session().stepSeconds(2.0);
    EXPECT_LT(worstOffset(panel, point, up, false), 0.01f);
}

TEST_F(MainMenuPanel, OutsideCallTogglesLikeATap) {
    // Calls the handler directly with the settings button as sender, the way another object can
    // open the panel without a touch. The tap sound and the menu lock must come with it.
    panel->panel_clicked(panel->panel_items[1]);
    EXPECT_TRUE(panel->panel_open);
    EXPECT_EQ(game->count("effect tap_sound.mp3 once"), 1u);
    EXPECT_FALSE(panel->panel_menus[1]->isEnabled());
    game->session().stepSeconds(1.05);
    EXPECT_TRUE(panel->panel_menus[1]->isEnabled());
    panel->panel_clicked(panel->panel_items[1]);
    EXPECT_FALSE(panel->panel_open);
    game->session().stepSeconds(kFanTime);
    EXPECT_LT(worstOffset(panel, point, up, false), 0.01f);
}

TEST_F(MainMenuPanel, SoundOffSurvivesAScreenChangeAndANewLaunchStartsWithSoundOn) {
    openPanel();
    tapButton(3);
    EXPECT_FALSE(is_music_on);
    EXPECT_TRUE(showsImage(panel->panel_items[3]->getNormalImage(), "Sound-Off.png"));
    EXPECT_TRUE(showsImage(panel->panel_items[3]->getSelectedImage(), "Sound-Off.png"));
    // The tap sound starts before both volumes drop.
    const auto bodies = game->trace().bodies();
    // Gives the place of the first matching line, or the length of the trace when there is none. A
    // missing tap sound therefore fails the first comparison.
    const auto at = [&](const std::string& line) {
        return std::find(bodies.begin(), bodies.end(), line) - bodies.begin();
    };
    EXPECT_LT(at("effect tap_sound.mp3 once"), at("effects-volume 0"));
    EXPECT_LT(at("effects-volume 0"), at("music-volume 0"));

    game->clear();
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
    game->session().stepFrames(2);
    auto* next = findPanel<Baby_setting_panel>(game->screen<HelloWorld>());
    // A different panel object shows that the muted state below comes from the process-wide switch
    // and not from the old panel's own fields.
    ASSERT_NE(next, panel);
    EXPECT_TRUE(game->has("effects-volume 0"));
    EXPECT_TRUE(game->has("music-volume 0"));
    EXPECT_FALSE(game->has("music-resume"));
    EXPECT_TRUE(showsImage(next->panel_items[3]->getNormalImage(), "Sound-Off.png"));
    EXPECT_FALSE(next->panel_open);

    // The old game must go before the new one is built. Assigning over it would construct the new
    // game first, and the old destructor would then reset the shared state under it.
    game.reset();
    start();  // a new process: the switch starts on
    EXPECT_TRUE(is_music_on);
    EXPECT_TRUE(showsImage(panel->panel_items[3]->getNormalImage(), "Sound-On.png"));
    EXPECT_FLOAT_EQ(engine::SimpleAudio::getInstance().getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(engine::SimpleAudio::getInstance().getEffectsVolume(), 1.0f);
}

TEST_F(MainMenuPanel, SoundBackOnEndsWithASecondTapSound) {
    openPanel();
    tapButton(3);
    game->session().stepSeconds(1.05);
    game->clear();
    tapButton(3);
    EXPECT_TRUE(is_music_on);
    // The tap sound as the last line means that it follows the volume changes, so it plays with
    // effects back at full volume. The first of the two belongs to the tap itself.
    EXPECT_EQ(game->trace().bodies().back(), "effect tap_sound.mp3 once");
    EXPECT_EQ(game->count("effect tap_sound.mp3 once"), 2u);
    EXPECT_FLOAT_EQ(engine::SimpleAudio::getInstance().getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine::SimpleAudio::getInstance().getBackgroundMusicVolume(), 0.5f);
    EXPECT_TRUE(showsImage(panel->panel_items[3]->getNormalImage(), "Sound-On.png"));
}

TEST_F(MainMenuPanel, RateShareAndMoreGames) {
    openPanel();
    struct Case {
        int tag;
        const char* call;
        // Share logs its tap sound twice on this panel, unlike the in-game panel, where the same
        // button logs it once.
        size_t tapSounds;
        const char* logLine;
    } cases[] = {
        {2, "java rateUs ()V", 1, "log RATE US"},
        {4, "java shareApp ()V", 2, nullptr},
        {5, "java moreGames ()V", 1, "log More_games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        game->clear();
        tapButton(c.tag);
        EXPECT_EQ(game->count(c.call), 1u);
        EXPECT_EQ(game->count("effect tap_sound.mp3 once"), c.tapSounds);
        if (c.logLine) {
            EXPECT_TRUE(game->has(c.logLine));
        }
        game->session().stepFrames(1);
        EXPECT_TRUE(panel->panel_open);                           // only the settings button folds
        EXPECT_LT(panel->panel_items[c.tag]->getScaleX(), 1.0f);  // the tap animation runs
        // Outlasts both the menu lock and the tap animation, so the next case starts with enabled
        // menus and a button at full size.
        game->session().stepSeconds(1.05);
        EXPECT_FLOAT_EQ(panel->panel_items[c.tag]->getScaleX(), 1.0f);
    }
}

TEST_F(InGamePanel, OpensToTheRightAndTurnsTheSettingsButton) {
    EXPECT_EQ(panel->panel_direction, 3);
    tapButton(1);
    // Covers the fan move and the lock together, so the later tap on the same button is accepted
    // and folds the panel.
    game->session().stepSeconds(kFanTime);
    EXPECT_LT(worstOffset(panel, point, right, true), 0.01f);
    EXPECT_FLOAT_EQ(panel->panel_items[1]->getRotation(), 180.0f);
    tapButton(1);
    game->session().stepSeconds(kFanTime);
    EXPECT_LT(worstOffset(panel, point, right, false), 0.01f);
    EXPECT_FLOAT_EQ(panel->panel_items[1]->getRotation(), 0.0f);
}

TEST_F(InGamePanel, ShareHasOneTapSoundAndSoundHasNoBounce) {
    tapButton(1);
    game->session().stepSeconds(kFanTime);
    game->clear();
    tapButton(4);
    EXPECT_EQ(game->count("effect tap_sound.mp3 once"), 1u);
    EXPECT_EQ(game->count("java shareApp ()V"), 1u);
    game->session().stepSeconds(1.05);
    tapButton(3);
    EXPECT_FALSE(is_music_on);
    EXPECT_EQ(panel->panel_items[3]->getNumberOfRunningActions(), 0u);
}

TEST_F(InGamePanel, HomeReachesTheMapHalfASecondAfterTheTapThroughTheTransition) {
    tapButton(1);
    game->session().stepSeconds(kFanTime);
    game->clear();
    tapButton(2);
    const long tapped = game->firstFrame("effect tap_sound.mp3 once");
    game->session().stepFrames(1);
    EXPECT_LT(panel->panel_items[2]->getScaleX(), 1.0f);  // the Home button pops
    // The pop animation has started, but the scene switch has not. A second tap accepted here
    // could request the map twice, which the count of one below rules out.
    tapButton(2);                                         // within the menu lock: nothing
    EXPECT_EQ(game->count("effect tap_sound.mp3 once"), 1u);
    game->session().stepSeconds(0.6);
    ASSERT_TRUE(game->has("scene level_screen radial"));
    EXPECT_EQ(game->count("scene level_screen radial"), 1u);
    // Thirty frames are half a second at 60 frames per second. Counting from the frame of the tap
    // sound keeps the result independent of how long the panel took to open.
    EXPECT_EQ(game->firstFrame("scene level_screen radial") - tapped, 30);
    EXPECT_TRUE(engine::Director::getInstance()->isTransitionRunning());
    // While the transition runs, the running scene is not yet plainly the map, so the class is
    // read after the wipe has ended.
    game->session().stepSeconds(1.1);
    EXPECT_FALSE(engine::Director::getInstance()->isTransitionRunning());
    EXPECT_EQ(engine::className(*engine::Director::getInstance()->getRunningScene()->getChildren().front()),
              "level_screen");
}

#include "dressup/boy_dressup_screen_playarea.h"
#include "dressup/dressup_screen_playarea.h"
#include "makeup/makeup_screen_playarea.h"
#include "puzzle_photo/photo_view_playarea.h"
#include "spa/legspa_screen_playarea.h"
#include "spa/spa_screen_playarea.h"

namespace {
struct PanelHandleRow {
    const char* screen;
    engine::Scene* (*createScene)();
    // Points to the global variable and not to the panel, so the table can be filled before any
    // screen exists and still shows the current value at each check.
    class Setting_Playarea** handle;
};
const PanelHandleRow kPanelHandles[] = {
    {"face spa", &spa_screen_playarea::createScene, &::Setting_Playarea},
    {"leg spa", &legspa_screen_playarea::createScene, &Setting_Playarealeg},
    {"makeup", &makeup_screen_playarea::createScene, &Setting_PlayareaMakeup},
    {"girl", &dressup_screen_playarea::createScene, &Setting_PlayareaDressup},
    {"boy", &boy_dressup_screen_playarea::createScene, &Setting_PlayareaboyDressup},
    {"photo", &photo_view_playarea::createScene, &Setting_Playarea1},
};

// A play area's panel handle names its panel while the screen runs and nothing once it is gone.
using PanelHandleTest = menus_test::MenuTest;
TEST_F(PanelHandleTest, PanelHandlesDoNotOutliveTheirScreens) {
    // An empty scene gives the first replaceScene() something to replace, as the blank scene at
    // the end of each round does for the next row.
    start(engine::Scene::create());
    for (const PanelHandleRow& row : kPanelHandles) {
        SCOPED_TRACE(row.screen);
        engine::Director::getInstance()->replaceScene(row.createScene());
        session().stepFrames(2);
        ASSERT_NE(*row.handle, nullptr);
        // Checks that the handle names the panel of the screen now running, since a non-null
        // pointer alone could be left over from elsewhere.
        EXPECT_EQ((*row.handle)->getParent(),
                  engine::Director::getInstance()->getRunningScene()->getChildren().front());
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        session().stepFrames(2);
        // The panel goes away with its screen, so a handle that kept its value would dangle and a
        // later use of it would touch freed memory.
        EXPECT_EQ(*row.handle, nullptr);
    }
}
}  // namespace
