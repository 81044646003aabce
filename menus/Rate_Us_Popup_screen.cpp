// Rate-us popup: layout table, the two buttons and the parking of the popup's nodes.
#include "menus/Rate_Us_Popup_screen.h"

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/store/UserStore.h"
#include "menus/HelloWorld.h"

namespace {
using engine::Vec2;

// The two 2s are separate values: this one goes into get_rateus_item in memory, the next one into
// the user store.
constexpr int kGateOpen = 2;
constexpr int kRateMarkerValue = 2;
constexpr Vec2 kParked{2000, 2000};  // raw

struct ItemRow {
    const char* image;
    Vec2 menuAt;  // design units: the item sits at its menu's origin
    float itemScale;
    int tag;
};
constexpr ItemRow kBlocker{"black_bg.png", {384, 512}, 1, 1000};
constexpr ItemRow kRateButton{"Rate-Us.png", {293.14389f, 391.198425f}, 0.9f, 2000};
constexpr ItemRow kCancelButton{"Setting_close.png", {481.835602f, 391.198425f}, 0.9f, 3000};
constexpr float kCancelMenuScale = 1;

struct SpriteRow {
    const char* image;
    Vec2 position;
};
constexpr SpriteRow kPopupArt{"rate_popup.png", {384, 512}};
constexpr SpriteRow kTitle{"rate_title.png", {384.997955f, 59800.857361f}};  // far above the view

struct LabelRow {
    const char* text;
    Vec2 position;
};
constexpr LabelRow kFirstLine{"To Unlock This View", {384.997955f, 605.857361f}};
constexpr LabelRow kSecondLine{"Rate This Game", {384.997955f, 550}};
constexpr const char* kFont = "Marker Felt.ttf";
constexpr float kFontSize = 40;
constexpr engine::Color4B kWhite{255, 255, 255, 255};

// Absolute scales, not multiplied by sx and sy: once the pulse runs, it replaces the scale that
// itemMenu gave the button. One full pulse takes 0.8 + 0.8 = 1.6 s.
constexpr float kRatePulseLow = 0.85f, kRatePulseHigh = 0.9f, kRatePulseTime = 0.8f;
}  // namespace

bool Rate_Us_Popup_screen::init() {
    if (!Layer::init()) return false;
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    setKeypadEnabled(true);
    setTopAnchor();
    setUpDesignSpace();

    // Returns the menu and hands the item back through the reference, because init() and park()
    // need both. The item keeps its place at the menu's origin, so moving the menu positions the
    // button.
    auto itemMenu = [this](const ItemRow& row, engine::MenuItemImage*& item,
                           engine::MenuItem::Callback callback) {
        item = engine::MenuItemImage::create(row.image, row.image, std::move(callback));
        item->setScale(row.itemScale * sx, row.itemScale * sy);
        item->setTag(row.tag);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(design(row.menuAt.x, row.menuAt.y));
        return menu;
    };
    auto sprite = [this](const SpriteRow& row) {
        engine::Sprite* s = engine::Sprite::create(row.image);
        s->setPosition(design(row.position.x, row.position.y));
        s->setScale(sx, sy);
        return s;
    };
    auto label = [this](const LabelRow& row) {
        engine::Label* l = engine::Label::createWithTTF(row.text, kFont, kFontSize);
        l->setTextColor(kWhite);
        l->setPosition(design(row.position.x, row.position.y));
        return l;
    };

    blocker_menu = itemMenu(kBlocker, blocker, [this](engine::Ref* sender) { Button_TouchMethod(sender); });
    // Added first, so it is drawn beneath the popup art and the two buttons, which stay visible
    // and can be tapped in front of it.
    addChild(blocker_menu);
    popup_art = sprite(kPopupArt);
    addChild(popup_art);
    title = sprite(kTitle);
    addChild(title);
    first_line = label(kFirstLine);
    addChild(first_line);
    second_line = label(kSecondLine);
    addChild(second_line);
    rate_menu = itemMenu(kRateButton, rate_button, [this](engine::Ref* sender) { rate_TouchMethod(sender); });
    rate_button->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kRatePulseTime, kRatePulseLow),
                                  engine::ScaleTo::create(kRatePulseTime, kRatePulseHigh)})));
    addChild(rate_menu);
    cancel_menu =
        itemMenu(kCancelButton, cancel_button, [this](engine::Ref* sender) { cancel_TouchMethod(sender); });
    cancel_menu->setScale(kCancelMenuScale * sx, kCancelMenuScale * sy);
    addChild(cancel_menu);

    startViewScaleChain(view_scale::kRateUsPopup);
    registerTouchListener();
    registerKeyListener();
    return true;
}

// Parking does not unregister the listener, so this still answers touches after the popup has gone
// from view.
bool Rate_Us_Popup_screen::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

// The tap itself sets the marker and opens the gate; no result of rateUs() is used. flush() writes
// the marker out at once, and get_rateus_item makes the change known to the running process.
void Rate_Us_Popup_screen::rate_TouchMethod(engine::Ref*) {
    playClick("click.mp3");
    AdmobHelper::rateUs();
    engine::UserStore& store = engine::UserStore::getInstance();
    store.setIntegerForKey(store_keys::kRateMarker, kRateMarkerValue);
    store.flush();
    get_rateus_item = kGateOpen;
    park();
}

// Leaves the marker and the gate as they were.
void Rate_Us_Popup_screen::cancel_TouchMethod(engine::Ref*) {
    playClick("click.mp3");
    park();
}

// Empty but still wired: the blocker is a menu item that takes the taps landing on it, and such a
// tap then has no effect.
void Rate_Us_Popup_screen::Button_TouchMethod(engine::Ref*) {}

// Moves the nodes and removes none, so the pointers stay valid and the layer keeps its listeners.
// The button positions are relative to their menus: with sx = sy = 1 the rate button ends near
// (2293, 2391), also outside the view. Needs a completed init(), as no pointer is tested; a second
// call changes nothing.
void Rate_Us_Popup_screen::park() {
    // The two buttons move inside their menus, which stay where they are.
    engine::Node* nodes[] = {blocker_menu, popup_art,   title,        first_line,
                             second_line,  rate_button, cancel_button};
    for (engine::Node* node : nodes) node->setPosition(kParked);
}

// Replaces the whole running scene, so the map under the popup goes with it.
void Rate_Us_Popup_screen::backAction() {
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
}
