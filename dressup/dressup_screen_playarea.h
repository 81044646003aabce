// The girl's dress-up: a stand-in of the screen's own class until the play area is built (its
// background and the back key to the activity map; see menus/PlayAreaPlaceholder.h).
#pragma once

#include "menus/PlayAreaPlaceholder.h"

class dressup_screen_playarea : public PlayAreaPlaceholder, public ScreenFactory<dressup_screen_playarea> {
  public:
    using ScreenFactory<dressup_screen_playarea>::create;
    dressup_screen_playarea() : PlayAreaPlaceholder(play_area_placeholder::kGirlDressup) {}
};
