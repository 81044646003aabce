// Language popup: layout constants, the grid table and the tag dispatch of the items. All its input
// comes through its image items; the backdrop item takes every tap the other items leave.
#include "menus/LanguageSelection.h"

#include "app/NumberedName.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/store/UserStore.h"
#include "menus/HelloWorld.h"

namespace {
using engine::Vec2;

constexpr const char* kBackdropImage = "black_bg.png";
constexpr const char* kFrameImage = "popup.png";
constexpr float kFrameStartOffset = -500.0f;  // raw, left of the backdrop's centre
constexpr float kFrameSlideTime = 1.0f;

constexpr const char* kCloseImage = "PopUp_Close.png";
// The close button starts left of the design area and crosses 1340 units to its place at the right
// while still hidden.
constexpr Vec2 kCloseStart{-670, 860};
constexpr Vec2 kCloseEnd{670, 860};
constexpr float kCloseSlideTime = 1.0f;
constexpr float kCloseShowDelay = 1.0f;  // after the slide: shown 2.0 s after opening
constexpr int kCloseZ = 100;
constexpr float kClosePulseTime = 1.0f;
constexpr float kClosePulseFirst = 0.9f, kClosePulseSecond = 0.8f;  // absolute scales

constexpr const char* kLanguageImage = "Language_%d.png";
constexpr float kLanguageScale = 0.7f;  // times the uniform scale
constexpr float kLanguageShowDelay = 1.0f;
constexpr float kLanguagePulseTime = 1.0f;
// The pulse ignores the uniform scale. With a uniform scale of 1 an item starts at 0.7, so the
// first one-second step changes nothing and the visible shrinking to 0.6 begins with the second.
constexpr float kLanguagePulseFirst = 0.7f, kLanguagePulseSecond = 0.6f;  // absolute scales

// Menu place of language k (index k - 1), design units.
constexpr Vec2 kLanguageGrid[LanguageSelection::kLanguageCount] = {
    {180, 740}, {380, 740}, {580, 740},  // k = 1, 2, 3
    {180, 570}, {380, 570}, {580, 570},  // k = 4, 5, 6
    {180, 400}, {380, 400}, {580, 400},  // k = 7, 8, 9
    {180, 235}, {380, 235},              // k = 10, 11
};

// Where a closed popup is parked (raw), far outside the view.
constexpr Vec2 kParkedAt{564654592.0f, 56456456.0f};

// A full cycle lasts twice stepTime. Both scales are absolute, so whatever scale the node had
// before is lost after the first step.
engine::Action* endlessPulse(float stepTime, float first, float second) {
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(stepTime, first), engine::ScaleTo::create(stepTime, second)}));
}
}  // namespace

// Builds the popup from menus that share one callback and registers no touch listener of its own.
// The event dispatcher is switched on first because the items depend on it for their taps.
bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    setUpDesignSpace();
    setTopAnchor();
    // The mean of the two axis scales keeps buttons in proportion while the backdrop stretches to
    // fill the screen: sx = 1.2 and sy = 0.8 give 1.0 both ways.
    const float uniformScale = (sx + sy) / 2;
    auto onTap = [this](engine::Ref* sender) { Button_TouchMethod(sender); };

    backdrop_item = engine::MenuItemImage::create(kBackdropImage, kBackdropImage, onTap);
    backdrop_item->setTag(kBackdropTag);
    backdrop_item->setScale(sx, sy);
    backdrop_menu = engine::Menu::create(backdrop_item);
    backdrop_menu->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(backdrop_menu, 0);
    // The frame is a child of the backdrop item, so its position is in the item's unscaled
    // coordinates. The content size gives the centre there; the item's own (sx, sy) then scales
    // the frame along with it.
    const engine::Size backdropSize = backdrop_item->getContentSize();
    popup_frame = engine::Sprite::create(kFrameImage);
    popup_frame->setPosition(backdropSize.width / 2 + kFrameStartOffset, backdropSize.height / 2);
    popup_frame->runAction(
        engine::MoveTo::create(kFrameSlideTime, {backdropSize.width / 2, backdropSize.height / 2}));
    backdrop_item->addChild(popup_frame);

    close_item = engine::MenuItemImage::create(kCloseImage, kCloseImage, onTap);
    close_item->setTag(kCloseTag);
    close_item->setScale(uniformScale);
    close_item->setAnchorPoint({0.5f, 1.0f});
    close_item->runAction(endlessPulse(kClosePulseTime, kClosePulseFirst, kClosePulseSecond));
    close_menu = engine::Menu::create(close_item);
    close_menu->setPosition(design(kCloseStart.x, kCloseStart.y));
    close_menu->setVisible(false);
    close_menu->runAction(
        engine::Sequence::create({engine::MoveTo::create(kCloseSlideTime, design(kCloseEnd.x, kCloseEnd.y)),
                                  engine::DelayTime::create(kCloseShowDelay), engine::Show::create()}));
    // The higher z-order keeps the close button above the backdrop and the language items, which
    // are all at 0.
    addChild(close_menu, kCloseZ);

    for (int i = 0; i < kLanguageCount; ++i) {
        const std::string image = numberedName(kLanguageImage, i + 1);
        engine::MenuItemImage* item = engine::MenuItemImage::create(image, image, onTap);
        language_items[i] = item;
        // Tags count from 0 while image names count from 1: the third item has tag 2 and shows
        // Language_3.png.
        item->setTag(i);
        item->setScale(kLanguageScale * uniformScale);
        item->setVisible(false);
        // Showing the item and pulsing it are two separate actions running side by side, because
        // an endless action cannot be a step of a sequence. The pulse is already running while the
        // item is hidden.
        item->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kLanguageShowDelay), engine::Show::create()}));
        item->runAction(endlessPulse(kLanguagePulseTime, kLanguagePulseFirst, kLanguagePulseSecond));
        language_menus[i] = engine::Menu::create(item);
        addChild(language_menus[i], 0);
    }
    for (int i = 0; i < kLanguageCount; ++i)
        language_menus[i]->setPosition(design(kLanguageGrid[i].x, kLanguageGrid[i].y));

    startViewScaleChain(view_scale::kLanguagePopup);
    return true;
}

// Handles the taps of all items and tells them apart by tag. Closing stores nothing, so the
// earlier language choice stays; a backdrop tap falls through to the range check and has no
// effect.
void LanguageSelection::Button_TouchMethod(engine::Ref* sender) {
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    if (tag == kCloseTag) {
        playClick("click.mp3");
        setPosition(kParkedAt);  // stays in the menu's layer for the rest of its life
        return;
    }
    if (tag < 0 || tag >= kLanguageCount) return;  // the backdrop, or anything else
    LanguageID = tag;
    engine::log("lang_id%d", LanguageID);
    auto& store = engine::UserStore::getInstance();
    // The store holds the number counted from 1, matching the title images, and the main menu
    // treats anything outside 1 to 11 as no choice. Tag 7 is saved as 8 and leads to
    // Language_title_8.png.
    store.setIntegerForKey(store_keys::kLanguage, LanguageID + 1);
    store.flush();
    // The menu picks its title from the store while it is being built, so the choice has to be
    // saved before this scene is created.
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
}
