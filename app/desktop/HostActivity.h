// The desktop host activity: an in-process stand-in for the app's Java side. It answers every
// static method the module calls (ads, rewarded video, sharing, rating, links, exit dialog, view
// scale) through the engine's in-process Java bridge and shows what was asked for in the window.
#pragma once

#include <string>

#include "tools/headless/RunOptions.h"

// Fills a fresh in-process Java backend with the host's methods and installs it.
void installDesktopHost(const runner::RunOptions& options);
// The host grants a rewarded video now (calls the module's reward callback).
void grantReward();
// The host's answer to the view-scale query from now on.
void setHostViewScale(float scale);
// The host no longer has this method (every signature of the name).
void removeHostMethod(const std::string& name);
// True once the player confirmed the exit dialog.
bool quitRequested();
// Advances the stand-in video and the notices by dt seconds (once per frame).
void updateHost(float dt);
