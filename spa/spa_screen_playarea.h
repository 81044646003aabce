// The face spa: a stand-in of the screen's own class until the play area is built (its
// background and the back key to the activity map; see menus/PlayAreaPlaceholder.h).
#pragma once

#include "menus/PlayAreaPlaceholder.h"

class spa_screen_playarea : public PlayAreaPlaceholder, public ScreenFactory<spa_screen_playarea> {
  public:
    using ScreenFactory<spa_screen_playarea>::create;
    spa_screen_playarea() : PlayAreaPlaceholder(play_area_placeholder::kFaceSpa) {}
};
