// The settings-panel machine both panels share: five buttons that fan out of one settings button
// along a line and fold back, a 1.0 s menu lock after every tap, the process-wide sound switch and
// the four button reactions. Each panel class supplies one constant PanelVariant; no view-scale
// chain and no touch listener of its own: taps arrive only through the five menus.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"

// One scale-to step of a button's tap animation: target factor of the button scale, duration.
struct ScaleStep {
    float factor;
    float duration;
};

struct TapAnimation {
    ScaleStep steps[3];
    int count;
};

// What a button does after the panel's common tap steps.
enum class PanelReaction { None, RateUs, SoundSwitch, ShareApp, MoreGames, GoToMap };

struct ButtonVariant {
    const char* image;  // normal and selected image (the sound button chooses by the switch)
    TapAnimation animation;
    bool secondTapSound;  // plays "tap_sound.mp3" once more before the animation
    const char* logLine;  // or null
    PanelReaction reaction;
};

// The differences between the two panels, as data.
struct PanelVariant {
    engine::Vec2 panelPoint;     // design units; every menu sits here while folded
    int direction;               // 1 down, 2 up, 3 right, 4 left
    bool rotatesSettingsButton;  // +180 degrees on fan-out, -180 on fan-in
    ButtonVariant buttons[6];    // indexed by tag, 1 to 5
};

class SettingsPanel : public engine::Layer {
  public:
    static constexpr int kTagCapacity = 100;
    static constexpr int kSettingsTag = 1;
    static constexpr int kSoundTag = 3;

    bool init() override;

    // Tap callback of all five buttons, and the outside fan call with panel_items[1].
    void panel_clicked(engine::Ref* sender);
    // Menus 1 to panel_item_count off / on (dt is ignored).
    void panel_desable(float dt);
    void panel_enable(float dt);

    int panel_item_count = 0;
    bool panel_open = false;
    int panel_direction = 0;
    engine::MenuItemImage* panel_items[kTagCapacity] = {};  // indexed by tag, 1 to 5
    engine::Menu* panel_menus[kTagCapacity] = {};

  protected:
    explicit SettingsPanel(const PanelVariant& variant) : variant_(variant) {}
    // The in-game panel's Home button; the main-menu panel has none.
    virtual void scheduleGoToMap() {}

  private:
    void addButton(int tag, const char* image);
    void fan();
    void react(engine::MenuItemImage* button, const ButtonVariant& row);
    void switchSound(engine::MenuItemImage* button);

    const PanelVariant& variant_;
};

namespace settings_panel {
extern const PanelVariant kMainMenuPanel;  // Baby_setting_panel
extern const PanelVariant kInGamePanel;    // Setting_Playarea
}  // namespace settings_panel

// Button scale s: the mean of the window's two design ratios, read at the moment of use.
float panelButtonScale();
