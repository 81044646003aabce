// The rate-us popup over the activity map: a rate button (rating page, rate marker, opens the rate
// gate) and a cancel button; both park the popup outside the view, where it stays until the map is
// replaced. Its back key leads to the main menu, also after parking.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

class Rate_Us_Popup_screen : public ScreenLayer, public ScreenFactory<Rate_Us_Popup_screen> {
  public:
    using ScreenFactory<Rate_Us_Popup_screen>::create;
    bool init() override;
    // Takes every touch and tests nothing.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void rate_TouchMethod(engine::Ref* sender);
    void cancel_TouchMethod(engine::Ref* sender);
    void Button_TouchMethod(engine::Ref* sender);  // the blocker: does nothing

    engine::MenuItemImage* blocker = nullptr;
    engine::Menu* blocker_menu = nullptr;
    engine::Sprite* popup_art = nullptr;
    engine::Sprite* title = nullptr;
    engine::Label* first_line = nullptr;
    engine::Label* second_line = nullptr;
    engine::MenuItemImage* rate_button = nullptr;
    engine::Menu* rate_menu = nullptr;
    engine::MenuItemImage* cancel_button = nullptr;
    engine::Menu* cancel_menu = nullptr;

  protected:
    void backAction() override;

  private:
    void park();
};
