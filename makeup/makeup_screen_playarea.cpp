// Makeup studio: the layout tables, the catalogue's nine categories, the build in its fixed order,
// the tool-bar pager and the touch tests.
#include "makeup/makeup_screen_playarea.h"

#include "app/NumberedName.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "menus/HitTest.h"
#include "menus/Setting_Playarea.h"
#include "menus/level_screen.h"

namespace {
using engine::Vec2;
using Studio = makeup_screen_playarea;

// The nine categories, k = 1 to 9. Every one logs its request flag after a video request and sets
// it after the call; the lenses alone log each apply and their unlocked items in the lock check;
// eyeliner and eyelash switch each other's layer off.
constexpr int kNoSwitch = 0;
const CatalogueCategory kCategories[] = {
    {.panelPattern = "MakeupView_panel_eyeball_0%d.png",
     .appliedPattern = "MakeupView_Use_Eyeball_0%d.png",
     .unlock = &unlock_requests::kEyeLens,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::EveryItem,
     .lockCheckLogs = true,
     .switchesOff = kNoSwitch},  // 1 eyeball
    {.panelPattern = "MakeupView_panel_eyeline_0%d.png",
     .appliedPattern = "MakeupView_Use_EyeLiner_0%d.png",
     .unlock = &unlock_requests::kEyeLiner,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = Studio::kEyelash},  // 2 eyeliner
    {.panelPattern = "MakeupView_Eyelash_panel_0%d.png",
     .appliedPattern = "MakeupView_Use_EyeLash_0%d.png",
     .unlock = &unlock_requests::kEyeLash,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = Studio::kEyeliner},  // 3 eyelash
    {.panelPattern = "MakeupView_panel_eyeshadow_0%d.png",
     .appliedPattern = "MakeupView_Use_EyeShadow_0%d.png",
     .unlock = &unlock_requests::kEyeShadow,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 4 eyeshadow
    {.panelPattern = "MakeupView_Panel_blush_0%d.png",
     .appliedPattern = "MakeupView_Use_Blush_0%d.png",
     .unlock = &unlock_requests::kBlush,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 5 blush
    {.panelPattern = "MakeupView_Panel_hair_0%d.png",
     .appliedPattern = "MakeupView_Use_hair_0%d.png",
     .unlock = &unlock_requests::kMakeupHair,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 6 hair
    {.panelPattern = "MakeupView_panel_earing_0%d.png",
     .appliedPattern = "MakeupView_Use_earing_0%d.png",
     .unlock = &unlock_requests::kMakeupEarring,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 7 earring
    {.panelPattern = "MakeupView_lips_panel_0%d.png",
     .appliedPattern = "MakeupView_Use_Lips_0%d.png",
     .unlock = &unlock_requests::kLips,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 8 lips
    {.panelPattern = "MakeupView_Panel_tiara_0%d.png",
     .appliedPattern = "MakeupView_Use_tiara_0%d.png",
     .unlock = &unlock_requests::kMakeupCrown,
     .flagBeforeVideo = false,
     .flagLog = true,
     .applyLog = ApplyLog::None,
     .lockCheckLogs = false,
     .switchesOff = kNoSwitch},  // 9 tiara
};
constexpr int kBuildOrder[] = {Studio::kEyeball,   Studio::kEyeliner, Studio::kEyelash,
                               Studio::kEyeshadow, Studio::kBlush,    Studio::kHair,
                               Studio::kEarring,   Studio::kLips,     Studio::kTiara};
constexpr int kTapOrder[] = {Studio::kEyeball,   Studio::kEyelash, Studio::kEyeliner,
                             Studio::kEyeshadow, Studio::kBlush,   Studio::kHair,
                             Studio::kEarring,   Studio::kLips,    Studio::kTiara};
constexpr int kLockCheckOrder[] = {Studio::kEyeball,   Studio::kEyelash, Studio::kEyeliner,
                                   Studio::kEyeshadow, Studio::kBlush,   Studio::kHair,
                                   Studio::kEarring,   Studio::kLips,    Studio::kTiara};
const CatalogueTable kCatalogue{.categories = kCategories,
                                .buildOrder = kBuildOrder,
                                .tapOrder = kTapOrder,
                                .lockCheckOrder = kLockCheckOrder,
                                .itemScale = 0.8f,
                                .buildPlace = {2000, 2000},  // unscaled
                                .openAtStart = false};       // empty until a tool button

struct SpriteRow {
    const char* image;
    Vec2 position;  // design units
    float scaleX;   // times sx (the vertical scale is sy)
};
constexpr SpriteRow kBackground{"Makeup_bg.png", {384, 512}, 1};
constexpr SpriteRow kBottomBar{"panel_orvalith.png", {384, 68.729507f}, 1};
constexpr SpriteRow kPageBackArrow{"Level-pre_btn.png", {-38.568504f, 210}, 1};
constexpr SpriteRow kPageNextArrow{"Level-next_btn.png", {727, 210}, 1};
constexpr SpriteRow kSidePanel{"Makeup_Side_Panel.png", {685.515259f, 650.781494f}, 1.3f};

constexpr engine::Color4B kClear{0, 0, 0, 0};
constexpr Vec2 kCharacterAt{5, 0};              // design units, lower-left corner
constexpr float kCharacterWidth = 384;          // times sx
constexpr float kCharacterHeight = 512;         // times sy
constexpr Vec2 kToolLayerAt{0, 10};             // unscaled, lower-left corner
constexpr float kToolLayerWidth = 3;            // times sx
constexpr float kToolLayerHeightDivisor = 200;  // view height / 200
constexpr int kToolLayerZ = 100;                // over everything, the settings panel included
constexpr int kSettingsZ = 5;

// The character, in drawing order: each sprite at scale (sx, sy), positions in the container.
struct CharacterRow {
    int category;  // 0: the body
    const char* image;
    Vec2 position;
};
constexpr CharacterRow kCharacter[] = {
    {0, "Makeup_char.png", {341.070648f, 497.024658f}},                           // body
    {Studio::kEyeshadow, "MakeupView_Use_EyeShadow_06.png", {357, 564}},          // eyeshadow
    {Studio::kEyeball, "MakeupView_Use_Eyeball_06.png", {353, 559}},              // lenses
    {Studio::kEyeliner, "MakeupView_Use_EyeLiner_06.png", {360, 559}},            // eyeliner
    {Studio::kEyelash, "MakeupView_Use_EyeLash_06.png", {352, 577}},              // eyelash
    {Studio::kBlush, "MakeupView_Use_Blush_06.png", {334.082184f, 539.953979f}},  // blush
    {Studio::kHair, "MakeupView_Use_hair_01.png", {333, 359}},                    // hair
    {Studio::kEarring, "MakeupView_Use_earing_06.png", {352, 420}},               // earring
    {Studio::kLips, "MakeupView_Use_Lips_06.png", {352, 396}},                    // lips
    {Studio::kTiara, "MakeupView_Use_tiara_03.png", {348, 815}},                  // tiara
};

// Tool buttons in the tool layer's space: page p's buttons sit (p - 1) pages of 768 to the right.
// Page 2 is written as an unscaled offset from 768 sx; pages 1 and 3 are plain design units.
constexpr const char* kToolButtonPattern = "MakeupView_DownTool_Btn_%d.png";
constexpr Vec2 kToolButtonBuiltAt{2000, 2000};  // unscaled
struct ToolButtonRow {
    Vec2 position;
    bool offsetFromSecondPage;  // x = 768 sx + position.x (unscaled)
};
constexpr ToolButtonRow kToolButtons[Studio::kCategoryCount + 1] = {
    {},
    {{130, 90}, false},    // eyeball, page 1
    {{390, 100}, false},   // eyeliner
    {{650, 100}, false},   // eyelash
    {{130, 100}, true},    // eyeshadow, page 2
    {{390, 100}, true},    // blush
    {{650, 100}, true},    // hair
    {{1666, 100}, false},  // earring, page 3
    {{1926, 100}, false},  // lips
    {{2181, 90}, false},   // tiara
};
constexpr float kPageWidth = 768;  // design units

// The tool-bar pager: where the two page arrows stand on each page (design units). On page 1 the
// back arrow's centre lies left of the view; on page 3 the next arrow is far off to the right.
struct ToolPage {
    Vec2 backArrowAt;
    Vec2 nextArrowAt;
};
constexpr ToolPage kPager[Studio::kToolPages + 1] = {
    {},
    {{-38.568504f, 210}, {727, 210}},  // page 1
    {{38.568504f, 210}, {727, 210}},   // page 2
    {{38.568504f, 210}, {7270, 210}},  // page 3
};
constexpr int kFirstPage = 1;
constexpr float kSlideDelay = 0.1f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideLeft = -1;
constexpr float kSlideRight = 1;

constexpr const char* kClick = "click.mp3";
}  // namespace

makeup_screen_playarea::makeup_screen_playarea() : ItemCatalogueScreen(kCatalogue) {
    down_next_var = kFirstPage;
}

bool makeup_screen_playarea::init() {
    if (!Layer::init()) return false;
    setTopAnchor();
    setUpDesignSpace();

    auto place = [this](const SpriteRow& row) {
        engine::Sprite* sprite = engine::Sprite::create(row.image);
        sprite->setPosition(design(row.position.x, row.position.y));
        sprite->setScale(row.scaleX * sx, sy);
        addChild(sprite);
        return sprite;
    };
    background = place(kBackground);
    Charcter_Create(0.1f);
    bottom_bar = place(kBottomBar);
    TOOL_PANEL(1.0f);
    page_back_arrow = place(kPageBackArrow);
    page_next_arrow = place(kPageNextArrow);
    side_panel = place(kSidePanel);
    addSideArrows(catalogue::kPreviousParked, catalogue::kNextParked);
    SidePanel_Item(0.1f);
    scheduleLockCheck();

    Setting_PlayareaMakeup = Setting_Playarea::create();
    if (Setting_PlayareaMakeup) addChild(Setting_PlayareaMakeup, kSettingsZ);

    startViewScaleChain(view_scale::kMakeupStudio);
    registerTouchListener();
    enableKeypadAfter(input_lock::kKeypadDelay);
    registerKeyListener();
    return true;
}

void makeup_screen_playarea::Charcter_Create(float) {
    character = engine::LayerColor::create(kClear, kCharacterWidth * sx, kCharacterHeight * sy);
    character->setPosition(design(kCharacterAt.x, kCharacterAt.y));
    addChild(character);
    for (const CharacterRow& row : kCharacter) {
        engine::Sprite* sprite = engine::Sprite::create(row.image);
        sprite->setPosition(design(row.position.x, row.position.y));
        sprite->setScale(sx, sy);
        character->addChild(sprite);
        if (row.category == 0)
            body = sprite;
        else
            category_layers[row.category] = sprite;
    }
}

void makeup_screen_playarea::TOOL_PANEL(float) {
    tool_layer =
        engine::LayerColor::create(kClear, kToolLayerWidth * sx, winSize.height / kToolLayerHeightDivisor);
    tool_layer->setPosition(kToolLayerAt);
    addChild(tool_layer, kToolLayerZ);
    for (int k = 1; k <= kCategoryCount; ++k) {
        tool_buttons[k] = engine::Sprite::create(numberedName(kToolButtonPattern, k));
        tool_buttons[k]->setPosition(kToolButtonBuiltAt);
        tool_buttons[k]->setScale(sx, sy);
        tool_layer->addChild(tool_buttons[k]);
    }
    for (int k = 1; k <= kCategoryCount; ++k) {
        const ToolButtonRow& row = kToolButtons[k];
        const float x = row.offsetFromSecondPage ? kPageWidth * sx + row.position.x : row.position.x * sx;
        tool_buttons[k]->setPosition(x, row.position.y * sy);
    }
}

void makeup_screen_playarea::slideToolBar(float direction) {
    tool_layer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlideDelay),
         engine::EaseBackInOut::create(engine::MoveBy::create(kSlideSeconds, {direction * kPageWidth, 0}))}));
}

// The counter stays within the three pages: a tap on an arrow that would leave them only clicks
// (the page-back arrow shows at the left edge on page 1).
void makeup_screen_playarea::pageNextArrowHit() {
    playClick(kClick);
    if (down_next_var >= kToolPages) return;
    ++down_next_var;
    engine::log("down_next_var= %d", down_next_var);
    const ToolPage& page = kPager[down_next_var];
    page_back_arrow->setPosition(design(page.backArrowAt.x, page.backArrowAt.y));
    slideToolBar(kSlideLeft);
    page_next_arrow->setPosition(design(page.nextArrowAt.x, page.nextArrowAt.y));
}

void makeup_screen_playarea::pageBackArrowHit() {
    playClick(kClick);
    if (down_next_var <= kFirstPage) return;
    --down_next_var;
    const ToolPage& page = kPager[down_next_var];
    page_next_arrow->setPosition(design(page.nextArrowAt.x, page.nextArrowAt.y));
    page_back_arrow->setPosition(design(page.backArrowAt.x, page.backArrowAt.y));
    slideToolBar(kSlideRight);
}

bool makeup_screen_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    if (touchHits(page_next_arrow, touch_point)) pageNextArrowHit();
    if (touchHits(page_back_arrow, touch_point)) pageBackArrowHit();
    touchSideNextArrow(touch_point);
    touchSidePreviousArrow(touch_point);
    touchItems(touch_point);
    // The corrected point stands in the screen layer's space; the tool layer's own transform adds
    // its place and slide.
    const Vec2 inToolLayer = tool_layer->getNodeToParentTransform().inverted().apply(touch_point);
    for (int k = 1; k <= kCategoryCount; ++k) {
        if (!touchHits(tool_buttons[k], inToolLayer)) continue;
        playClick(kClick);
        openCategory(k);
    }
    return true;
}

void makeup_screen_playarea::backAction() {
    level_screen::returnThroughRadialWipe();
}
