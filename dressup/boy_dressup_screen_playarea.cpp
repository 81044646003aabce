// Boy's wardrobe: the outfit category, the layout table, the build in its fixed order, the touch tests.
#include "dressup/boy_dressup_screen_playarea.h"

#include "app/SharedState.h"
#include "menus/Setting_Playarea.h"

namespace {
using engine::Vec2;

// The one category: whole outfits, no 0 before the item number ("..._Dress_10.png"); its request
// flag is set before the video call and logged, like the girl's dresses.
const CatalogueCategory kOutfitRow[] = {
    {.panelPattern = "Boy_Dressup_Panel_Dress_%d.png",
     .appliedPattern = "Boy_Dressup_Dress_%d.png",
     .unlock = &unlock_requests::kBoyDress,
     .flagBeforeVideo = true,
     .flagLog = true,
     .applyLog = ApplyLog::WhenKeyTrue,
     .lockCheckLogs = true,
     .switchesOff = 0},  // outfits
};
constexpr int kOnlyCategory[] = {boy_dressup_screen_playarea::kOutfits};
constexpr float kItemScale = 0.7f;          // times (sx, sy); the pop returns to it
constexpr Vec2 kItemBuildPlace{2000, 895};  // unscaled, level with slot 1
constexpr bool kOpenAtStart = true;         // page A glides in as the screen opens
const CatalogueTable kWardrobe{.categories = kOutfitRow,
                               .buildOrder = kOnlyCategory,
                               .tapOrder = kOnlyCategory,
                               .lockCheckOrder = kOnlyCategory,
                               .itemScale = kItemScale,
                               .buildPlace = kItemBuildPlace,
                               .openAtStart = kOpenAtStart};

constexpr WardrobeSprite kBackground{"boy_dressup_bg.png", {384, 512}, {1, 1}};
constexpr WardrobeSprite kBoy{"Boy_Dressup_Dress_7.png", {384, 512}, {1, 1}};  // outfit 7 at every visit
constexpr WardrobeSprite kSidePanel{"Makeup_Side_Panel.png", {682.515259f, 650.781494f}, {1.3f, 1}};

constexpr int kSettingsPanelZ = 5;
}  // namespace

boy_dressup_screen_playarea::boy_dressup_screen_playarea() : WardrobeScreen(kWardrobe) {}

bool boy_dressup_screen_playarea::init() {
    if (!Layer::init()) return false;
    setTopAnchor();
    setUpDesignSpace();

    background = addSprite(kBackground);
    boy = addSprite(kBoy);
    category_layers[kOutfits] = boy;
    side_panel = addSprite(kSidePanel);
    addSideArrows(catalogue::kPreviousParked, catalogue::kNextShownOnPrevious);  // page A shown
    SidePanel_Item(0.1f);                                                        // and page A glides in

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
