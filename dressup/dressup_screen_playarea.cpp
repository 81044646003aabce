// Girl's wardrobe: layout tables, the build in its fixed order, the touch tests and the back key.
#include "dressup/dressup_screen_playarea.h"

#include <cstdio>

#include "app/SharedState.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "menus/HitTest.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"

namespace {
using engine::Vec2;

// Category numbers: k opens category k and indexes layers and tool buttons.
enum Category { kNone = 0, kDress = 1, kHair = 2, kTiara = 3, kEarring = 4, kFlower = 5, kShoes = 6 };

struct SpriteRow {
    const char* image;
    Vec2 position;  // design units
    Vec2 scale;     // times (sx, sy)
};
constexpr SpriteRow kBackground{"DressupView_bg.png", {384, 512}, {1, 1}};
constexpr SpriteRow kToolColumn{"Dressup_Main_Panel.png", {54.542225f, 510.932617f}, {1, 1.2f}};
constexpr SpriteRow kSidePanel{"Dressup_Sidebtn_Panel.png", {695.515259f, 650.781494f}, {1, 0.9f}};
constexpr SpriteRow kSidePrevious{"Sidepanel_Prev.png", {1500, 986.216309f}, {1, 1}};  // parked
constexpr SpriteRow kSideNext{"Sidepanel_Next.png", {1500, 315}, {1, 1}};              // parked

// The character: a transparent container and nine parts stacked in this order (the draw order).
constexpr engine::Color4B kClear{0, 0, 0, 0};
constexpr Vec2 kContainerSize{384, 512};  // design units
constexpr Vec2 kContainerAt{5, 0};        // lower-left corner, design units
struct CharacterPart {
    const char* image;
    Vec2 position;  // design units in the container
    int category;   // the layer an applied item replaces; kNone for the fixed parts
};
constexpr CharacterPart kCharacter[] = {
    {"DressupView_Char.png", {350.055878f, 469.070679f}, kNone},             // body
    {"DressupView_Use_shoes_06.png", {372.019714f, 100.676926f}, kShoes},    // shoes layer
    {"DressupView_Use_dress_06.png", {356.045471f, 418.154175f}, kDress},    // dress layer
    {"DressupView_Use_hair_06.png", {360, 752}, kHair},                      // hair layer
    {"DressupView_Use_earing_06.png", {354.049286f, 782.554688f}, kEarring},  // earring layer
    {"DressupView_Use_tiara_03.png", {349.057526f, 865.418396f}, kTiara},    // tiara layer
    {"dress_thumb.png", {332.085449f, 592.866943f}, kNone},                  // thumb
    {"DressupView_Use_flower_01.png", {330.088745f, 612.834045f}, kFlower},  // flower layer
    {"dress_hand.png", {350.055878f, 596.860352f}, kNone},                   // hand, topmost
};
constexpr int kBodyPart = 0, kThumbPart = 6, kHandPart = 8;

// Tool buttons: one column at the left edge, button k opens category k.
constexpr const char* kToolButtonPattern = "DressupView_DownTool_Btn_%d.png";
constexpr float kToolButtonX = 52.545521f;
constexpr float kToolButtonY[dressup_screen_playarea::kCategoryCount + 1] = {
    0,            // unused
    780.556396f,  // 1 dress
    670.735474f,  // 2 hair
    560,          // 3 tiara
    450,          // 4 earring
    340,          // 5 flower
    230,          // 6 shoes
};

constexpr int kSettingsPanelZ = 5;
constexpr float kBackTransition = 1.0f;  // seconds of the clockwise radial wipe
constexpr const char* kClick = "click.mp3";

engine::Sprite* spriteFrom(const SpriteRow& row, float sx, float sy) {
    engine::Sprite* sprite = engine::Sprite::create(row.image);
    sprite->setPosition({row.position.x * sx, row.position.y * sy});
    sprite->setScale(row.scale.x * sx, row.scale.y * sy);
    return sprite;
}
}  // namespace

bool dressup_screen_playarea::init() {
    if (!Layer::init()) return false;
    setTopAnchor();
    setUpDesignSpace();

    background = spriteFrom(kBackground, sx, sy);
    addChild(background);
    Charcter_Create(0.1f);
    tool_column = spriteFrom(kToolColumn, sx, sy);
    addChild(tool_column);
    TOOL_PANEL(1.0f);
    side_panel = spriteFrom(kSidePanel, sx, sy);
    addChild(side_panel);
    side_previous = spriteFrom(kSidePrevious, sx, sy);
    addChild(side_previous);
    side_next = spriteFrom(kSideNext, sx, sy);
    addChild(side_next);
    // Items and badges: the catalogue.

    Setting_PlayareaDressup = Setting_Playarea::create();
    addChild(Setting_PlayareaDressup, kSettingsPanelZ);

    // lock_open every frame: the catalogue.
    startViewScaleChain(view_scale::kGirlDressup);
    registerTouchListener();
    enableKeypadAfter(input_lock::kKeypadDelay);
    registerKeyListener();
    return true;
}

void dressup_screen_playarea::Charcter_Create(float) {
    character_container = engine::LayerColor::create(kClear, kContainerSize.x * sx, kContainerSize.y * sy);
    character_container->setPosition(design(kContainerAt.x, kContainerAt.y));
    addChild(character_container);
    engine::Sprite* parts[std::size(kCharacter)] = {};
    for (size_t n = 0; n < std::size(kCharacter); ++n) {
        const CharacterPart& row = kCharacter[n];
        parts[n] = engine::Sprite::create(row.image);
        parts[n]->setPosition(design(row.position.x, row.position.y));
        parts[n]->setScale(sx, sy);
        character_container->addChild(parts[n]);
        if (row.category != kNone) layers[row.category] = parts[n];
    }
    body = parts[kBodyPart];
    thumb = parts[kThumbPart];
    hand = parts[kHandPart];
}

void dressup_screen_playarea::TOOL_PANEL(float) {
    for (int k = 1; k <= kCategoryCount; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, kToolButtonPattern, k);
        tool_buttons[k] = engine::Sprite::create(name);
        tool_buttons[k]->setScale(sx, sy);
        addChild(tool_buttons[k]);
    }
    for (int k = 1; k <= kCategoryCount; ++k)
        tool_buttons[k]->setPosition(design(kToolButtonX, kToolButtonY[k]));
}

bool dressup_screen_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    // Side arrows and items: the catalogue.
    // The buttons are plain children of this layer: the corrected point is tested as it is.
    for (int k = 1; k <= kCategoryCount; ++k) {
        if (!touchHits(tool_buttons[k], touch_point)) continue;
        playClick(kClick);
        // Opening category k: the catalogue.
    }
    return true;
}

void dressup_screen_playarea::backAction() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionRadialCW::create(kBackTransition, level_screen::createScene()));
}
