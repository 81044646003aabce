// The photo shoot: a stand-in of the screen's own class until the play area is built (its
// background and the back key to the activity map; see menus/PlayAreaPlaceholder.h).
#pragma once

#include "menus/PlayAreaPlaceholder.h"

class photo_view_playarea : public PlayAreaPlaceholder, public ScreenFactory<photo_view_playarea> {
  public:
    using ScreenFactory<photo_view_playarea>::create;
    photo_view_playarea() : PlayAreaPlaceholder(play_area_placeholder::kPhotoShoot) {}
};
