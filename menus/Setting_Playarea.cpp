// In-game settings panel: its Home button leaves for the activity map 0.5 s after the tap.
#include "menus/Setting_Playarea.h"

#include "app/SharedState.h"
#include "engine/core/Director.h"
#include "menus/level_screen.h"

namespace {
constexpr float kHomeDelay = 0.5f;  // the Home button pops first
}  // namespace

Setting_Playarea::~Setting_Playarea() {
    for (class Setting_Playarea** handle :
         {&::Setting_Playarea, &Setting_Playarealeg, &Setting_PlayareaMakeup, &Setting_PlayareaDressup,
          &Setting_PlayareaboyDressup, &Setting_Playarea1})
        if (*handle == this) *handle = nullptr;
}

void Setting_Playarea::scheduleGoToMap() {
    scheduleOnce([this](float dt) { goto_levelScreen(dt); }, kHomeDelay, "goto_levelScreen");
}

void Setting_Playarea::goto_levelScreen(float) {
    level_screen::returnThroughRadialWipe();
}
