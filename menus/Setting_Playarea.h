// The in-game settings panel of the play areas: the fan-out panel at the top left, opening to the
// right, with Home (back to the activity map), the sound switch, share and more games. The play
// area keeps it in its process-wide handle (a variable of the same name, so the class is spelt with
// its class-key where both are visible).
#pragma once

#include "app/ScreenLayer.h"
#include "menus/SettingsPanel.h"

class Setting_Playarea : public SettingsPanel, public ScreenFactory<class Setting_Playarea> {
  public:
    using ScreenFactory<class Setting_Playarea>::create;
    Setting_Playarea() : SettingsPanel(settings_panel::kInGamePanel) {}
    // Clears the process-wide handle that names this panel, so none outlives its screen.
    ~Setting_Playarea() override;

    // Replaces the running scene with the activity map through the 1.0 s radial transition.
    void goto_levelScreen(float dt);

  protected:
    void scheduleGoToMap() override;
};
