// The picture puzzle: a stand-in of the screen's own class until the play area is built (its
// background and the back key to the activity map; see menus/PlayAreaPlaceholder.h).
#pragma once

#include "menus/PlayAreaPlaceholder.h"

class puzzle_playarea : public PlayAreaPlaceholder, public ScreenFactory<puzzle_playarea> {
  public:
    using ScreenFactory<puzzle_playarea>::create;
    puzzle_playarea() : PlayAreaPlaceholder(play_area_placeholder::kPuzzle) {}
};
