// House pickers: the difference table of the two pickers and the machine that builds and runs them.
#include "menus/HousePicker.h"

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "dressup/boy_dressup_screen_playarea.h"
#include "dressup/dressup_screen_playarea.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/store/UserStore.h"
#include "menus/HitTest.h"
#include "menus/level_screen.h"
#include "spa/legspa_screen_playarea.h"
#include "spa/spa_screen_playarea.h"

namespace house_picker {
using Badge = HousePickerTable::BadgeParent;
// The badge is a child of the layer and repeats the leg-spa house's coordinates, so the two
// positions have to be changed together.
const HousePickerTable kSpaPicker{
    .background = "spa_level_screen_background.png",
    .freeHouse = {"face_spa_house.png", {262.200439f, 710.651672f}, &spa_screen_playarea::createScene},
    .lockedHouse = {"leg_spa_house.png", {508.794647f, 262.410736f}, &legspa_screen_playarea::createScene},
    .lockedHouseFirst = false,
    .unlock = &unlock_requests::kLegSpaHouse,
    .badgeParent = Badge::Layer,
    .badgePosition = {508.794647f, 262.410736f},  // on the leg-spa house, in the layer
    .viewScale = view_scale::kSpaPicker,
};
// The badge is a child of the boy's house here. The same two numbers are therefore measured from
// the house's own origin, not the layer's, and the house's scale applies to the badge as well.
const HousePickerTable kDressupPicker{
    .background = "dress_up_level_background.png",
    .freeHouse = {"girl_dress_up_house.png",
                  {495.827454f, 705.686218f},
                  &dressup_screen_playarea::createScene},
    .lockedHouse = {"boy_dress_up_house.png",
                    {244.230026f, 267.402557f},
                    &boy_dressup_screen_playarea::createScene},
    .lockedHouseFirst = true,
    .unlock = &unlock_requests::kBoyHouse,
    .badgeParent = Badge::LockedHouse,
    .badgePosition = {244.230026f, 267.402557f},  // in the boy's house's own coordinates: moves with it
    .viewScale = view_scale::kDressupPicker,
};
}  // namespace house_picker

namespace {
using engine::Vec2;

constexpr float kHouseScale = 0.85f;  // times (sx, sy)
constexpr Vec2 kBackgroundAt{384, 512};
constexpr const char* kVideoImage = "video_ads_button.png";
constexpr Vec2 kVideoAt{700.430603f, 958.25061f};
constexpr const char* kBadgeImage = "video_ads.png";
constexpr float kBadgeScale = 2;     // times (sx, sy)
constexpr int kBadgeZ = 200;         // in its parent
// The value is used without design(), so it does not adapt to the screen size.
constexpr Vec2 kParked{2000, 2000};  // raw, in the badge's parent

constexpr Vec2 kHomeMenuAt{60, 950};

constexpr const char* kTapSound = "level_viewtap.mp3";
constexpr int kRequested = 1;
}  // namespace

// Builds either picker from table_. Nodes sharing a z-order are drawn in the order they are added,
// so the background goes in first. The badge has to exist before lockopen is scheduled, because
// lockopen uses lock_badge without a null check.
bool HousePickerScreen::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTopAnchor();
    setUpDesignSpace();
    engine::log("1_level");

    background = engine::Sprite::create(table_.background);
    background->setPosition(design(kBackgroundAt.x, kBackgroundAt.y));
    background->setScale(sx, sy);
    addChild(background);
    engine::log("2_level");

    addPageStrip();
    engine::log("3_level");

    // Creates and places a house but leaves adding it to the caller, since the table decides which
    // of the two goes in first.
    auto house = [this](const PickerHouse& row) {
        engine::Sprite* sprite = engine::Sprite::create(row.image);
        sprite->setPosition(design(row.position.x, row.position.y));
        sprite->setScale(kHouseScale * sx, kHouseScale * sy);
        return sprite;
    };
    free_house = house(table_.freeHouse);
    locked_house = house(table_.lockedHouse);
    if (table_.lockedHouseFirst) {
        addChild(locked_house);
        addChild(free_house);
    } else {
        addChild(free_house);
        addChild(locked_house);
    }

    addLinkTiles();

    video_button = engine::Sprite::create(kVideoImage);
    video_button->setPosition(design(kVideoAt.x, kVideoAt.y));
    video_button->setScale(sx, sy);
    addChild(video_button);
    engine::log("6_level");

    // Home works through its own callback, which is why onTouchBegan has no test for it.
    addHomeButton(kHomeMenuAt, [this](engine::Ref* sender) { Home_clicked(sender); });

    addNextArrow();
    engine::log("7_level");
    addPreviousArrow();

    lock_badge = engine::Sprite::create(kBadgeImage);
    lock_badge->setPosition(design(table_.badgePosition.x, table_.badgePosition.y));
    lock_badge->setScale(kBadgeScale * sx, kBadgeScale * sy);
    // The cast gives both branches a common pointer type; a Sprite pointer and this would not
    // convert to each other. Under the locked house the scales multiply: 2 * sx inside 0.85 * sx
    // gives 1.7 * sx * sx across, while in the layer it stays 2 * sx.
    engine::Node* badgeParent = table_.badgeParent == HousePickerTable::BadgeParent::LockedHouse
                                    ? static_cast<engine::Node*>(locked_house)
                                    : this;
    badgeParent->addChild(lock_badge, kBadgeZ);
    engine::log("8_level");

    // Polling each frame lets the badge disappear while the page is still open, as soon as the key
    // turns true, without rebuilding the screen.
    schedule([this](float dt) { lockopen(dt); }, "lockopen");
    startViewScaleChain(table_.viewScale);
    registerTouchListener();
    registerKeyListener();
    return true;
}

// A key that was never stored reads as false, so the house starts out locked. The store is read on
// each call, so the badge and the tap handler follow the same value.
bool HousePickerScreen::lockedHouseOpen() const {
    return engine::UserStore::getInstance().getBoolForKey(table_.unlock->key, false);
}

// Goes one way only: nothing here brings the badge back. Once the key is true the same two
// settings are repeated each frame, with no further effect.
void HousePickerScreen::lockopen(float) {
    if (!lockedHouseOpen()) return;
    lock_badge->setPosition(kParked);
    lock_badge->setVisible(false);
}

// A tap runs through all the tests in turn, without stopping at the first hit. The video button is
// tested with the corrected point before convertTouchPointToStrip is called; the houses and link
// tiles are tested after it. Keep that order when adding a test, as the point may differ on either
// side of the call.
bool HousePickerScreen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    auto* director = engine::Director::getInstance();
    touch_point = correctedTouchPoint(touch);
    if (touchHits(video_button, touch_point)) videoButtonTapped();

    convertTouchPointToStrip();
    if (touchHits(free_house, touch_point)) {
        playClick(kTapSound);
        director->replaceScene(table_.freeHouse.target());
    }
    if (touchHits(locked_house, touch_point)) {
        playClick(kTapSound);
        // The decision rests on the stored key, not on whether the badge is visible, so it holds
        // even if lockopen has not yet run.
        if (lockedHouseOpen()) {
            director->replaceScene(table_.lockedHouse.target());
        } else {
            // Both pickers print the girl's dress counters here; the house's own flag is what is set.
            engine::log("videos%d", dress_count);
            *table_.unlock->flag = kRequested;
            // The request flag is set before the video is asked for, so the reward callback can
            // tell which house the reward is for. This branch unlocks nothing itself: the house
            // opens on a later tap, once the key reads true.
            AdmobHelper::hint_rewarded();
            engine::log("getfree_dress_var%d", getfree_dress_var);
        }
    }
    testLinkTiles();
    return true;
}

void HousePickerScreen::Home_clicked(engine::Ref*) {
    playClick("click.mp3");
    engine::Director::getInstance()->replaceScene(level_screen::createScene());
}

void HousePickerScreen::backAction() {
    engine::Director::getInstance()->replaceScene(level_screen::createScene());
}
