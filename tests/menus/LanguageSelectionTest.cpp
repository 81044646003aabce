// Language popup on the main menu, driven headless: what can be hit when, closing and parking,
// choosing a language (stored, menu rebuilt, kept after a restart) and the back key.
#include "menus/HelloWorld.h"
#include "menus/LanguageSelection.h"
#include "tests/menus/MenuTestSupport.h"

using menus_test::MenuGame;
using menus_test::menuOptions;
using menus_test::showsImage;

namespace {
constexpr float kAfterZoom = 0.6f;

// Holds the game by pointer so a test can end it and call start() again. The store directory stays
// for the whole test, which is how a restart of the app is played through.
class LanguagePopup : public ::testing::Test {
  protected:
    void start(const std::string& language = "de") {
        game = std::make_unique<MenuGame>(menuOptions(storeDir.str(), language));
        game->session().startWithScene(HelloWorld::createScene());
        game->session().stepSeconds(kAfterZoom);
        menu = game->screen<HelloWorld>();
        ASSERT_NE(menu, nullptr);
    }
    // Opens a popup through the language button; returns the newest one.
    LanguageSelection* open() {
        // Closed popups are parked but remain children of the menu, so several can be present. The
        // loop keeps the last match, and the result is null if no popup was opened.
        game->tapSpriteForMainMenu(menu->language_button);
        LanguageSelection* newest = nullptr;
        for (engine::Node* child : menu->getChildren())
            if (auto* popup = dynamic_cast<LanguageSelection*>(child)) newest = popup;
        return newest;
    }
    // Reads 0 as long as no language has been chosen.
    int stored() { return game->store().getIntegerForKey("set_language"); }

    testing_support::TempDir storeDir;
    std::unique_ptr<MenuGame> game;
    HelloWorld* menu = nullptr;
};
}  // namespace

TEST_F(LanguagePopup, OpensOnTopOfTheMenu) {
    start();
    LanguageSelection* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
    EXPECT_EQ(game->count("effect click.mp3 once"), 1u);
    // The frame slides into the middle of the backdrop in 1.0 s.
    const engine::Size backdrop = popup->backdrop_item->getContentSize();
    // Taken right after opening, when the frame is still left of the middle. It is looked at again
    // after 1.05 s, just past the end of the slide.
    EXPECT_LT(popup->popup_frame->getPositionX(), backdrop.width / 2);
    game->session().stepSeconds(1.05);
    EXPECT_FLOAT_EQ(popup->popup_frame->getPositionX(), backdrop.width / 2);
    for (int i = 0; i < LanguageSelection::kLanguageCount; ++i)
        EXPECT_TRUE(popup->language_items[i]->isVisible());
}

TEST_F(LanguagePopup, DuringTheFirstSecondOnlyTheBackdropCanBeHit) {
    start();
    LanguageSelection* popup = open();
    ASSERT_NE(popup, nullptr);
    // Removes the click made by the language button itself, so the check at the end can demand
    // that there is none.
    game->clear();
    game->session().stepSeconds(0.3);
    // The hidden item must not react even though the touch is on it: nothing is stored and no menu
    // is rebuilt. The next two taps aim at menu buttons, which the backdrop has to shield.
    game->tapNode(popup->language_items[1]);        // hidden still
    game->tapSpriteForMainMenu(menu->play_button);  // under the backdrop
    game->tapSpriteForMainMenu(menu->video_button);
    EXPECT_EQ(stored(), 0);
    EXPECT_FALSE(game->has("scene HelloWorld plain"));
    EXPECT_FALSE(game->has("effect play_btn.mp3 once"));
    EXPECT_FALSE(game->has("java displayVideoAds ()V"));
    EXPECT_FALSE(game->has("effect click.mp3 once"));
}

TEST_F(LanguagePopup, CloseOnlyFromTwoSecondsThenParkedAndTheMenuTakesTouchesAgain) {
    start();
    LanguageSelection* popup = open();
    ASSERT_NE(popup, nullptr);
    game->clear();
    // At 1.5 s the close button is not out yet, so the popup must stay at (0, 0). The next try
    // comes at 1.5 + 0.6 = 2.1 s, after the two-second mark.
    game->session().stepSeconds(1.5);
    game->tapNode(popup->close_item);  // still hidden, the backdrop takes it
    EXPECT_FALSE(game->has("effect click.mp3 once"));
    EXPECT_EQ(popup->getPosition(), engine::Vec2(0, 0));
    game->session().stepSeconds(0.6);
    game->tapNode(popup->close_item);
    EXPECT_EQ(game->count("effect click.mp3 once"), 1u);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(564654592.0f, 56456456.0f));
    EXPECT_EQ(popup->getParent(), menu);  // parked, not removed
    // The backdrop moved away together with the popup, so Play gets this touch although the popup
    // is still a child of the menu.
    game->tapSpriteForMainMenu(menu->play_button);
    EXPECT_TRUE(game->has("scene level_screen radial"));
}

// The delays run from the opening of each popup. The 2.1 s spent on the first must not carry over,
// so the second starts with its items and its close button hidden.
TEST_F(LanguagePopup, AFreshPopupAfterACloseHasTheSameTimings) {
    start();
    LanguageSelection* first = open();
    game->session().stepSeconds(2.1);
    game->tapNode(first->close_item);
    LanguageSelection* second = open();
    ASSERT_NE(second, first);
    EXPECT_FALSE(second->language_items[0]->isVisible());
    EXPECT_FALSE(second->close_menu->isVisible());
    game->session().stepSeconds(2.1);
    EXPECT_TRUE(second->close_menu->isVisible());
}

// The index counts from 0 and the stored value from 1: item 1 logs lang_id1 and sets LanguageID to
// 1, but stores 2, and the rebuilt menu shows title 2. Storing 0 would look like no choice at all.
TEST_F(LanguagePopup, ChoosingALanguageStoresItAndRebuildsTheMenuForGood) {
    start("de");
    EXPECT_TRUE(showsImage(menu->title, "Language_title_5.png"));
    LanguageSelection* popup = open();
    game->session().stepSeconds(1.1);
    game->clear();
    game->tapNode(popup->language_items[1]);  // button 2
    EXPECT_TRUE(game->has("log lang_id1"));
    EXPECT_TRUE(game->has("store set_language 2"));
    EXPECT_TRUE(game->has("store-flush"));
    EXPECT_TRUE(game->has("scene HelloWorld plain"));
    EXPECT_EQ(LanguageID, 1);
    game->session().stepFrames(1);
    HelloWorld* rebuilt = game->screen<HelloWorld>();
    ASSERT_NE(rebuilt, nullptr);
    // A different object shows that the menu was built again and not just given another title
    // image.
    EXPECT_NE(rebuilt, menu);
    EXPECT_TRUE(showsImage(rebuilt->title, "Language_title_2.png"));
    EXPECT_TRUE(game->has("log ID1"));

    // A later launch on the German device keeps the choice.
    game.reset();
    // The first game has been destroyed, and this one opens the same store directory. start() also
    // sets menu anew, so the title checked next belongs to the second run.
    start("de");
    EXPECT_TRUE(showsImage(menu->title, "Language_title_2.png"));
}

TEST_F(LanguagePopup, ChoosingTheLanguageInForceStillRebuilds) {
    start("de");
    LanguageSelection* popup = open();
    game->session().stepSeconds(1.1);
    game->tapNode(popup->language_items[4]);  // German, as shown
    game->session().stepFrames(1);
    HelloWorld* rebuilt = game->screen<HelloWorld>();
    ASSERT_NE(rebuilt, menu);
    // Title 5 came from the device language so far; from now on it is a stored choice, even though
    // the picture is the same.
    EXPECT_EQ(stored(), 5);
    EXPECT_GT(rebuilt->getScaleY(), 1.5f);  // a new zoom-in
    // The first menu ran for about 1.7 s and has made its own more-games call, so the trace is
    // emptied to count only the one from the rebuilt menu.
    game->clear();
    game->session().stepSeconds(1.0);
    EXPECT_EQ(game->count("java moreGames ()V"), 1u);
}

TEST_F(LanguagePopup, TheBackKeyGoesToTheMenu) {
    start();
    // With the 0.6 s from start() the menu is now 1.1 s old, past the first second in which it
    // ignores the back key.
    game->session().stepSeconds(0.5);  // keypad on
    LanguageSelection* popup = open();
    ASSERT_NE(popup, nullptr);
    game->session().back();
    EXPECT_TRUE(game->has("java extiDialog ()V"));
    // The popup doesn't close on the back key: it keeps its place while the menu asks for the exit
    // dialog.
    EXPECT_EQ(popup->getPosition(), engine::Vec2(0, 0));
}
