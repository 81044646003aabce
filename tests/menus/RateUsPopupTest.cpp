// Rate-us popup: rate opens the gate and stores the marker, cancel only parks, the blocker, a second
// popup over a parked one, and the back key that stays live after parking.
#include "engine/core/Layer.h"
#include "menus/Rate_Us_Popup_screen.h"
#include "menus/level_screen.h"
#include "tests/menus/MenuTestSupport.h"

namespace {
using engine::Vec2;
using menus_test::MenuTest;

struct RateUsPopupTest : MenuTest {
    Rate_Us_Popup_screen* popup = nullptr;
    // The popup over a bare layer, so that no map opens the gate on its own.
    void showOverBareLayer() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* host = engine::Layer::create();
        scene->addChild(host);
        start(scene);
        popup = Rate_Us_Popup_screen::create();
        host->addChild(popup, 100);
        session().stepFrames(1);
    }
    void expectParked() const {
        const engine::Node* parked[] = {popup->blocker_menu, popup->popup_art,   popup->title,
                                        popup->first_line,   popup->second_line, popup->rate_button,
                                        popup->cancel_button};
        for (const engine::Node* node : parked) EXPECT_EQ(node->getPosition(), Vec2(2000, 2000));
        EXPECT_NE(popup->rate_menu->getPosition(), Vec2(2000, 2000));  // the menus stay
        EXPECT_NE(popup->cancel_menu->getPosition(), Vec2(2000, 2000));
    }
};

TEST_F(RateUsPopupTest, BuildsItsLayoutWithTheTitleFarAboveAndSwitchesInputOn) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    popup = Rate_Us_Popup_screen::create();
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_NEAR(popup->title->getPositionY(), 59800.857f, 0.01f);
    EXPECT_EQ(popup->first_line->getString(), "To Unlock This View");
    EXPECT_EQ(popup->second_line->getString(), "Rate This Game");
    EXPECT_EQ(popup->blocker->getTag(), 1000);
    EXPECT_EQ(popup->rate_button->getTag(), 2000);
    EXPECT_EQ(popup->cancel_button->getTag(), 3000);
}

TEST_F(RateUsPopupTest, RateOpensTheGateStoresTheMarkerAndParks) {
    showOverBareLayer();
    game.clear();
    tapNode(popup->rate_button);
    const std::vector<std::string> wanted = {"effect click.mp3 once", "java rateUs ()V",
                                             "store chack_lock_level 2", "store-flush"};
    std::vector<std::string> seen;
    for (const std::string& line : game.bodies())
        if (std::find(wanted.begin(), wanted.end(), line) != wanted.end()) seen.push_back(line);
    EXPECT_EQ(seen, wanted);
    EXPECT_EQ(get_rateus_item, 2);
    expectParked();
}

TEST_F(RateUsPopupTest, CancelParksAndLeavesTheGateAndTheStore) {
    showOverBareLayer();
    game.clear();
    tapNode(popup->cancel_button);
    EXPECT_TRUE(game.has("effect click.mp3 once"));
    EXPECT_FALSE(game.has("java rateUs ()V"));
    EXPECT_FALSE(game.has("store chack_lock_level 2"));
    EXPECT_EQ(get_rateus_item, 1);
    expectParked();
    session().stepFrames(2);
    EXPECT_EQ(get_rateus_item, 1);
}

TEST_F(RateUsPopupTest, BackKeyLeadsToTheMainMenuAlsoAfterParking) {
    showOverBareLayer();
    tapNode(popup->cancel_button);
    game.clear();
    session().back();
    EXPECT_EQ(count("log You pressed back button"), 1u);  // the popup's own; the bare host has none
    EXPECT_EQ(sceneSwitches(), std::vector<std::string>{"HelloWorld plain"});
}

TEST_F(RateUsPopupTest, OnTheMapTheBlockerTakesTapsAndASecondPopupCoversAParkedOne) {
    level_screen* map = start<level_screen>();
    get_rateus_item = 1;
    tapNode(map->houses[level_screen::kPuzzleHouse]);
    auto popups = [&] {
        std::vector<Rate_Us_Popup_screen*> out;
        for (engine::Node* child : map->getChildren())
            if (auto* p = dynamic_cast<Rate_Us_Popup_screen*>(child)) out.push_back(p);
        return out;
    };
    ASSERT_EQ(popups().size(), 1u);
    popup = popups()[0];
    EXPECT_EQ(popup->getLocalZOrder(), 100);

    game.clear();
    tapNode(map->houses[level_screen::kSpaHouse]);  // under the blocker
    EXPECT_TRUE(sceneSwitches().empty());
    EXPECT_FALSE(game.has("effect level_viewtap.mp3 once"));

    tapNode(popup->cancel_button);
    get_rateus_item = 1;  // as if the map's check had not run yet
    tapNode(map->houses[level_screen::kPuzzleHouse]);
    EXPECT_EQ(popups().size(), 2u);

    game.clear();
    session().back();  // the map's and both popups' back keys all lead to the main menu
    EXPECT_EQ(count("log You pressed back button"), 3u);
    session().stepFrames(1);
    EXPECT_EQ(runningClass(), "HelloWorld");
}

}  // namespace
