// Boy's wardrobe: layout table, the build in its fixed order, the touch tests and the back key.
#include "dressup/boy_dressup_screen_playarea.h"

#include "app/SharedState.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"

namespace {
using engine::Vec2;

struct SpriteRow {
    const char* image;
    Vec2 position;  // design units
    Vec2 scale;     // times (sx, sy)
};
constexpr SpriteRow kBackground{"boy_dressup_bg.png", {384, 512}, {1, 1}};
constexpr SpriteRow kBoy{"Boy_Dressup_Dress_7.png", {384, 512}, {1, 1}};  // outfit 7 at every visit
constexpr SpriteRow kSidePanel{"Makeup_Side_Panel.png", {682.515259f, 650.781494f}, {1.3f, 1}};
constexpr SpriteRow kSidePrevious{"Sidepanel_Prev.png", {1500, 986.216309f}, {1, 1}};  // parked
constexpr SpriteRow kSideNext{"Sidepanel_Next.png", {683, 315}, {1, 1}};               // shown

constexpr int kSettingsPanelZ = 5;
constexpr float kBackTransition = 1.0f;  // seconds of the clockwise radial wipe

engine::Sprite* spriteFrom(const SpriteRow& row, float sx, float sy) {
    engine::Sprite* sprite = engine::Sprite::create(row.image);
    sprite->setPosition({row.position.x * sx, row.position.y * sy});
    sprite->setScale(row.scale.x * sx, row.scale.y * sy);
    return sprite;
}
}  // namespace

bool boy_dressup_screen_playarea::init() {
    if (!Layer::init()) return false;
    setTopAnchor();
    setUpDesignSpace();

    background = spriteFrom(kBackground, sx, sy);
    addChild(background);
    boy = spriteFrom(kBoy, sx, sy);
    addChild(boy);
    side_panel = spriteFrom(kSidePanel, sx, sy);
    addChild(side_panel);
    side_previous = spriteFrom(kSidePrevious, sx, sy);
    addChild(side_previous);
    side_next = spriteFrom(kSideNext, sx, sy);
    addChild(side_next);
    // Items and badges, page A gliding in: the catalogue.

    Setting_PlayareaboyDressup = Setting_Playarea::create();
    addChild(Setting_PlayareaboyDressup, kSettingsPanelZ);

    startViewScaleChain(view_scale::kBoyDressup);
    // lock_open every frame: the catalogue.
    registerTouchListener();
    enableKeypadAfter(input_lock::kKeypadDelay);
    registerKeyListener();
    return true;
}

bool boy_dressup_screen_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    // Side arrows and items: the catalogue.
    return true;
}

void boy_dressup_screen_playarea::backAction() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionRadialCW::create(kBackTransition, level_screen::createScene()));
}
