// The paged link strip that the activity map and both house pickers carry: a transparent band of
// eleven 768-unit pages with four game-link tiles on pages 7 to 10, slid one page per tap by a next
// and a previous arrow. Hosts derive from LinkStripScreen and call its build steps in their own order.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

class LinkStripScreen : public ScreenLayer {
  public:
    static constexpr int kLinkTiles = 4;

    // Arrow callbacks (sender ignored). The only bounds are the equality tests at 10 and at 0.
    void next_clicked(engine::Ref* sender);
    void previous_clicked(engine::Ref* sender);

    engine::LayerColor* page_strip = nullptr;  // 8448 x 1024 raw, z-order 50 on the host's layer
    engine::Sprite* link_tiles[kLinkTiles] = {};
    engine::MenuItemImage* next_arrow = nullptr;
    engine::Menu* next_menu = nullptr;
    engine::MenuItemImage* previous_arrow = nullptr;
    engine::Menu* previous_menu = nullptr;
    int page_index = 0;  // page shown; negative after previous taps from 0
    // The hosts' pulsing Home button, alone in its menu.
    engine::MenuItemImage* home_button = nullptr;
    engine::Menu* home_menu = nullptr;

  protected:
    // Build steps, called by the host's set-up in its order.
    void addPageStrip();
    void addLinkTiles();
    void addNextArrow();
    void addPreviousArrow();
    void addHomeButton(engine::Vec2 designPoint, engine::MenuItem::Callback onTap);

    // Strip step of the touch-began handler: first rewrites touch_point in strip coordinates (the
    // host's house tests use that point), then, after the host's house tests, the four tile tests.
    void convertTouchPointToStrip();
    void testLinkTiles();
};
