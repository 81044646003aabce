// The leg spa: a stand-in of the screen's own class until the play area is built (its
// background and the back key to the activity map; see menus/PlayAreaPlaceholder.h).
#pragma once

#include "menus/PlayAreaPlaceholder.h"

class legspa_screen_playarea : public PlayAreaPlaceholder, public ScreenFactory<legspa_screen_playarea> {
  public:
    using ScreenFactory<legspa_screen_playarea>::create;
    legspa_screen_playarea() : PlayAreaPlaceholder(play_area_placeholder::kLegSpa) {}
};
