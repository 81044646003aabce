// Boy's wardrobe: layout table, the build in its fixed order, the touch tests and the back key.
#include "dressup/boy_dressup_screen_playarea.h"

#include "app/SharedState.h"
#include "engine/core/Transition.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"

namespace {
using engine::Vec2;

// The one category: whole outfits, no 0 before the item number ("..._Dress_10.png"); its request
// flag is set before the video call and logged, like the girl's dresses.
const CatalogueCategory kOutfitRow[] = {
    // side-panel pattern, applied pattern, store key, request flag, item number,
    // flag before video, flag log, apply log, lock-check logs, switch
    {"Boy_Dressup_Panel_Dress_%d.png", "Boy_Dressup_Dress_%d.png", store_keys::kBoyDress,
     &getfree_Boy_dress_var, &boy_dress_count, true, true, ApplyLog::UnlockedEvenItem, true, 0},
};
constexpr int kOnlyCategory[] = {boy_dressup_screen_playarea::kOutfits};
constexpr float kItemScale = 0.7f;          // times (sx, sy); the pop returns to it
constexpr Vec2 kItemBuildPlace{2000, 895};  // unscaled, level with slot 1
const CatalogueTable kWardrobe{kOutfitRow, kOnlyCategory, kOnlyCategory, kOnlyCategory,
                               kItemScale, kItemBuildPlace, true};  // page A glides in at once

struct SpriteRow {
    const char* image;
    Vec2 position;  // design units
    Vec2 scale;     // times (sx, sy)
};
constexpr SpriteRow kBackground{"boy_dressup_bg.png", {384, 512}, {1, 1}};
constexpr SpriteRow kBoy{"Boy_Dressup_Dress_7.png", {384, 512}, {1, 1}};  // outfit 7 at every visit
constexpr SpriteRow kSidePanel{"Makeup_Side_Panel.png", {682.515259f, 650.781494f}, {1.3f, 1}};

constexpr int kSettingsPanelZ = 5;
constexpr float kBackTransition = 1.0f;  // seconds of the clockwise radial wipe

engine::Sprite* spriteFrom(const SpriteRow& row, float sx, float sy) {
    engine::Sprite* sprite = engine::Sprite::create(row.image);
    sprite->setPosition({row.position.x * sx, row.position.y * sy});
    sprite->setScale(row.scale.x * sx, row.scale.y * sy);
    return sprite;
}
}  // namespace

boy_dressup_screen_playarea::boy_dressup_screen_playarea() : ItemCatalogueScreen(kWardrobe) {}

bool boy_dressup_screen_playarea::init() {
    if (!Layer::init()) return false;
    setTopAnchor();
    setUpDesignSpace();

    background = spriteFrom(kBackground, sx, sy);
    addChild(background);
    boy = spriteFrom(kBoy, sx, sy);
    addChild(boy);
    category_layers[kOutfits] = boy;
    side_panel = spriteFrom(kSidePanel, sx, sy);
    addChild(side_panel);
    addSideArrows(catalogue::kPreviousParked, catalogue::kNextShownOnPrevious);  // page A shown
    SidePanel_Item(0.1f);  // and page A glides in

    Setting_PlayareaboyDressup = Setting_Playarea::create();
    addChild(Setting_PlayareaboyDressup, kSettingsPanelZ);

    startViewScaleChain(view_scale::kBoyDressup);
    scheduleLockCheck();
    registerTouchListener();
    enableKeypadAfter(input_lock::kKeypadDelay);
    registerKeyListener();
    return true;
}

bool boy_dressup_screen_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    touchSideNextArrow(touch_point);
    touchSidePreviousArrow(touch_point);
    touchItems(touch_point);
    return true;
}

void boy_dressup_screen_playarea::backAction() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionRadialCW::create(kBackTransition, level_screen::createScene()));
}
