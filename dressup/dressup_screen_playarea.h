// The girl's wardrobe: a layered girl (nine stacked sprites in a transparent container), a fixed
// column of six tool buttons at the left edge that open the six clothing categories, and the item
// catalogue's side panel on the right. The catalogue mechanics (paging, badges, unlocks, item taps)
// and the praise effect live in catalogue/; this screen only fills in its own tables.
#pragma once

#include "dressup/WardrobeScreen.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"

class dressup_screen_playarea : public WardrobeScreen, public ScreenFactory<dressup_screen_playarea> {
  public:
    using ScreenFactory<dressup_screen_playarea>::create;
    static constexpr int kCategoryCount = 6;  // dress, hair, tiara, earring, flower, shoes

    dressup_screen_playarea();

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Set-up blocks called from init (the argument is ignored).
    void Charcter_Create(float dt);
    void TOOL_PANEL(float dt);

    // Inherited from the catalogue: active_category, the side arrows, the items and badges, and
    // category_layers (the six clothing layers, indexed by category number).
    engine::Sprite* background = nullptr;
    engine::LayerColor* character_container = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* thumb = nullptr;
    engine::Sprite* hand = nullptr;
    engine::Sprite* tool_column = nullptr;
    engine::Sprite* tool_buttons[kCategoryCount + 1] = {};  // indexed by category number
    engine::Sprite* side_panel = nullptr;
};
