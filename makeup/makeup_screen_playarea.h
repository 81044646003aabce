// The makeup studio: a layered girl in the middle, nine tool buttons on a bar that slides between
// three pages, the item catalogue's side panel on the right (nine categories of ten items), the
// in-game settings panel at the top left, and the back key (live after 1.0 s) to the activity map.
#pragma once

#include "catalogue/ItemCatalogue.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"

class makeup_screen_playarea : public ItemCatalogueScreen, public ScreenFactory<makeup_screen_playarea> {
  public:
    using ScreenFactory<makeup_screen_playarea>::create;
    // Category numbers: also the tool buttons' numbers and the indices of the layer arrays.
    enum Category { kEyeball = 1, kEyeliner, kEyelash, kEyeshadow, kBlush, kHair, kEarring, kLips, kTiara };
    static constexpr int kCategoryCount = 9;
    static constexpr int kToolPages = 3;

    makeup_screen_playarea();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The character container and its ten sprites; the argument is ignored.
    void Charcter_Create(float dt);
    // tool_layer and its nine buttons; the argument is ignored.
    void TOOL_PANEL(float dt);

    // The tool-bar pager: the page arrows' hit handling.
    void pageNextArrowHit();
    void pageBackArrowHit();

    int down_next_var = 0;  // visible tool page, 1 to 3
    engine::Sprite* background = nullptr;
    engine::LayerColor* character = nullptr;  // the container
    engine::Sprite* body = nullptr;
    // The makeup layers are category_layers[kEyeball .. kTiara].
    engine::Sprite* bottom_bar = nullptr;
    engine::LayerColor* tool_layer = nullptr;
    engine::Sprite* tool_buttons[kCategoryCount + 1] = {};  // indexed by category
    engine::Sprite* page_back_arrow = nullptr;
    engine::Sprite* page_next_arrow = nullptr;
    engine::Sprite* side_panel = nullptr;

  protected:
    void backAction() override;

  private:
    void slideToolBar(float direction);
};
