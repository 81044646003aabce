// The boy's wardrobe: ten whole outfits, each a complete picture of the boy that replaces the one
// shown. One catalogue category, open from the start on page A, no tool buttons. The catalogue
// mechanics and the praise effect are the makeup studio's; this screen fills in its table.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Sprite.h"

class boy_dressup_screen_playarea : public ScreenLayer, public ScreenFactory<boy_dressup_screen_playarea> {
  public:
    using ScreenFactory<boy_dressup_screen_playarea>::create;

    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* background = nullptr;
    engine::Sprite* boy = nullptr;  // the outfit picture
    engine::Sprite* side_panel = nullptr;
    engine::Sprite* side_previous = nullptr;
    engine::Sprite* side_next = nullptr;

  protected:
    void backAction() override;
};
