// The language popup, added to the main menu's layer: a full-screen backdrop item that blocks the
// menu, a sliding frame, eleven language buttons (after 1.0 s) and a close button (after 2.0 s).
// A choice stores "set_language" and rebuilds the main menu; closing parks the popup far away.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Menu.h"

class LanguageSelection : public ScreenLayer, public ScreenFactory<LanguageSelection> {
  public:
    using ScreenFactory<LanguageSelection>::create;
    bool init() override;

    // Callback of every item, dispatched by the sender's tag.
    void Button_TouchMethod(engine::Ref* sender);

    static constexpr int kLanguageCount = 11;
    static constexpr int kCloseTag = 420;
    static constexpr int kBackdropTag = 1000;

    engine::MenuItemImage* backdrop_item = nullptr;
    engine::Menu* backdrop_menu = nullptr;
    engine::Sprite* popup_frame = nullptr;
    engine::MenuItemImage* close_item = nullptr;
    engine::Menu* close_menu = nullptr;
    engine::MenuItemImage* language_items[kLanguageCount] = {};  // index = tag = language k - 1
    engine::Menu* language_menus[kLanguageCount] = {};
};
