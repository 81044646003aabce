// The main menu's settings panel: the fan-out panel at the bottom right, opening upward, with rate
// us, the sound switch, share and more games. The main menu adds it at z-order 5 and keeps no handle.
#pragma once

#include "app/ScreenLayer.h"
#include "menus/SettingsPanel.h"

class Baby_setting_panel : public SettingsPanel, public ScreenFactory<Baby_setting_panel> {
  public:
    using ScreenFactory<Baby_setting_panel>::create;
    Baby_setting_panel() : SettingsPanel(settings_panel::kMainMenuPanel) {}
};
