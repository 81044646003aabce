// Girl's wardrobe: the category table, layout tables, the build in its fixed order, the touch tests.
#include "dressup/dressup_screen_playarea.h"

#include <iterator>

#include "app/NumberedName.h"
#include "app/SharedState.h"
#include "menus/HitTest.h"
#include "menus/Setting_Playarea.h"

namespace {
using engine::Vec2;

// Category numbers: tool button k opens category k; k also indexes the layers and the buttons.
enum Category { kNone = 0, kDress = 1, kHair = 2, kTiara = 3, kEarring = 4, kFlower = 5, kShoes = 6 };

// The girl's categories, row k - 1 for category k. Only the dress family sets its request flag
// before the video call and logs it, logs "DRESS_USE_Else" for an unlocked even item and logs
// each unlocked item in the lock check; no category switches another layer off.
constexpr int kNoSwitch = 0;
const CatalogueCategory kCategories[] = {
    {.panelPattern = "DressupView_Panel_dress_0%d.png",
     .appliedPattern = "DressupView_Use_dress_0%d.png",
     .unlock = &unlock_requests::kDress,
     .flagBeforeVideo = true,
     .flagLog = true,
     .applyLog = ApplyLog::WhenKeyTrue,
     .lockCheckLogs = true,
     .switchesOff = kNoSwitch},  // 1 dress
    {.panelPattern = "DressupView_Panel_hair_0%d.png",
     .appliedPattern = "DressupView_Use_hair_0%d.png",
     .unlock = &unlock_requests::kHair,
     .flagBeforeVideo = false,
     .flagLog = false,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 2 hair
    {.panelPattern = "DressupView_Panel_tiara_0%d.png",
     .appliedPattern = "DressupView_Use_tiara_0%d.png",
     .unlock = &unlock_requests::kCrown,
     .flagBeforeVideo = false,
     .flagLog = false,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 3 tiara
    {.panelPattern = "DressupView_Panel_earing_0%d.png",
     .appliedPattern = "DressupView_Use_earing_0%d.png",
     .unlock = &unlock_requests::kEarring,
     .flagBeforeVideo = false,
     .flagLog = false,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 4 earring
    {.panelPattern = "DressupView_Panel_flower_0%d.png",
     .appliedPattern = "DressupView_Use_flower_0%d.png",
     .unlock = &unlock_requests::kFlower,
     .flagBeforeVideo = false,
     .flagLog = false,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 5 flower
    {.panelPattern = "DressupView_shoes_panel_0%d.png",
     .appliedPattern = "DressupView_Use_shoes_0%d.png",
     .unlock = &unlock_requests::kShoes,
     .flagBeforeVideo = false,
     .flagLog = false,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 6 shoes
};
constexpr int kBuildOrder[] = {kDress, kHair, kEarring, kTiara, kFlower, kShoes};
constexpr int kTapOrder[] = {kDress, kHair, kTiara, kEarring, kFlower, kShoes};
constexpr int kLockCheckOrder[] = {kDress, kHair, kEarring, kShoes, kFlower, kTiara};
constexpr float kItemScale = 0.8f;           // times (sx, sy); the pop returns to it
constexpr Vec2 kItemBuildPlace{2000, 2000};  // unscaled
constexpr bool kClosedAtStart = false;       // the side panel stays empty until a tool button
const CatalogueTable kWardrobe{.categories = kCategories,
                               .buildOrder = kBuildOrder,
                               .tapOrder = kTapOrder,
                               .lockCheckOrder = kLockCheckOrder,
                               .itemScale = kItemScale,
                               .buildPlace = kItemBuildPlace,
                               .openAtStart = kClosedAtStart};

constexpr WardrobeSprite kBackground{"DressupView_bg.png", {384, 512}, {1, 1}};
constexpr WardrobeSprite kToolColumn{"Dressup_Main_Panel.png", {54.542225f, 510.932617f}, {1, 1.2f}};
constexpr WardrobeSprite kSidePanel{"Dressup_Sidebtn_Panel.png", {695.515259f, 650.781494f}, {1, 0.9f}};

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
    {"DressupView_Char.png", {350.055878f, 469.070679f}, kNone},              // body
    {"DressupView_Use_shoes_06.png", {372.019714f, 100.676926f}, kShoes},     // shoes layer
    {"DressupView_Use_dress_06.png", {356.045471f, 418.154175f}, kDress},     // dress layer
    {"DressupView_Use_hair_06.png", {360, 752}, kHair},                       // hair layer
    {"DressupView_Use_earing_06.png", {354.049286f, 782.554688f}, kEarring},  // earring layer
    {"DressupView_Use_tiara_03.png", {349.057526f, 865.418396f}, kTiara},     // tiara layer
    {"dress_thumb.png", {332.085449f, 592.866943f}, kNone},                   // thumb
    {"DressupView_Use_flower_01.png", {330.088745f, 612.834045f}, kFlower},   // flower layer
    {"dress_hand.png", {350.055878f, 596.860352f}, kNone},                    // hand, topmost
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
constexpr const char* kClick = "click.mp3";
}  // namespace

dressup_screen_playarea::dressup_screen_playarea() : WardrobeScreen(kWardrobe) {}

bool dressup_screen_playarea::init() {
    if (!Layer::init()) return false;
    setTopAnchor();
    setUpDesignSpace();

    background = addSprite(kBackground);
    Charcter_Create(0.1f);
    tool_column = addSprite(kToolColumn);
    TOOL_PANEL(1.0f);
    side_panel = addSprite(kSidePanel);
    addSideArrows(catalogue::kPreviousParked, catalogue::kNextParked);  // no category open yet
    SidePanel_Item(0.1f);

    Setting_PlayareaDressup = Setting_Playarea::create();
    addChild(Setting_PlayareaDressup, kSettingsPanelZ);

    scheduleLockCheck();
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
        if (row.category != kNone) category_layers[row.category] = parts[n];
    }
    body = parts[kBodyPart];
    thumb = parts[kThumbPart];
    hand = parts[kHandPart];
}

void dressup_screen_playarea::TOOL_PANEL(float) {
    for (int k = 1; k <= kCategoryCount; ++k) {
        tool_buttons[k] = engine::Sprite::create(numberedName(kToolButtonPattern, k));
        tool_buttons[k]->setScale(sx, sy);
        addChild(tool_buttons[k]);
    }
    for (int k = 1; k <= kCategoryCount; ++k)
        tool_buttons[k]->setPosition(design(kToolButtonX, kToolButtonY[k]));
}

bool dressup_screen_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    touchSideNextArrow(touch_point);
    touchSidePreviousArrow(touch_point);
    touchItems(touch_point);
    // The buttons are plain children of this layer: the corrected point is tested as it is.
    for (int k = 1; k <= kCategoryCount; ++k) {
        if (!touchHits(tool_buttons[k], touch_point)) continue;
        playClick(kClick);
        openCategory(k);
    }
    return true;
}
