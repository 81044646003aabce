// The boy's wardrobe: ten whole outfits, each a complete picture of the boy that replaces the one
// shown. One catalogue category, open from the start on page A, no tool buttons. The catalogue
// mechanics and the praise effect live in catalogue/; this screen fills in its table.
#pragma once

#include "dressup/WardrobeScreen.h"
#include "engine/core/Sprite.h"

class boy_dressup_screen_playarea : public WardrobeScreen, public ScreenFactory<boy_dressup_screen_playarea> {
  public:
    using ScreenFactory<boy_dressup_screen_playarea>::create;
    static constexpr int kOutfits = 1;  // the one category

    boy_dressup_screen_playarea();

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* background = nullptr;
    engine::Sprite* boy = nullptr;  // the outfit picture, also category_layers[kOutfits]
    engine::Sprite* side_panel = nullptr;
    // Inherited from the catalogue: the side arrows, the items and badges of category kOutfits.
};
