// Stand-in for a play area that is not built yet: a screen of the play area's own class that shows
// only its background and leads back to the activity map by the back key (radial 1.0 s, as the play
// areas do). Each play area's header derives its class from it with one row of the table below.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Sprite.h"

struct PlayAreaPlaceholderRow {
    const char* background;
    ViewScaleConstants viewScale;
    float keypadDelay;  // 0: the back key is live at once; else seconds until set_keypad_enable
};

namespace play_area_placeholder {
constexpr float kKeypadAtOnce = 0.0f;
//                                        background                  view-scale chain          back key
}  // namespace play_area_placeholder

class PlayAreaPlaceholder : public ScreenLayer {
  public:
    explicit PlayAreaPlaceholder(const PlayAreaPlaceholderRow& row) : row_(row) {}
    bool init() override;

    engine::Sprite* background = nullptr;

  protected:
    void backAction() override;

  private:
    const PlayAreaPlaceholderRow& row_;
};
