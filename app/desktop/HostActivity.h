// The desktop host activity: an in-process stand-in for the app's Java side. It answers every
// static method the module calls (ads, rewarded video, sharing, rating, links, exit dialog, view
// scale) through the engine's in-process Java bridge and shows what was asked for in the window.
// Headless runs show nothing and grant rewards only when the script says so.
#pragma once

#include <string>

#include "engine/platform/Platform.h"
#include "app/desktop/RunOptions.h"

// Fills a fresh in-process Java backend with the host's methods and installs it; window runs also
// get the host's overlay (stand-in video, notices) drawn after the scene.
void installDesktopHost(const runner::RunOptions& options);
// The host grants a rewarded video now (calls the module's reward callback); the script's `reward`.
void grantReward();
// The host's answer to the view-scale query from now on; the script's `host-scale F`.
void setHostViewScale(float scale);
// The host no longer has this method (every signature of the name); the script's `host-lacks NAME`.
void removeHostMethod(const std::string& name);
// True once the player confirmed the exit dialog.
bool quitRequested();
// Offers a window event to the host before the game sees it; true when the host took it. While the
// stand-in video plays or the exit question is up, the host takes every touch and key (the moves and
// the end of a touch that began on the game still reach the game); Escape answers the question
// with "stay". Event coordinates are window pixels.
bool hostTakesEvent(const engine::platform::Event& event);
// True while the exit question is shown (window runs).
bool exitQuestionShown();
// Advances the stand-in video and the notices by dt seconds (once per frame, on the engine thread);
// a video that ends grants its reward from here unless the options refuse rewards, in which case its
// bar is followed by a line saying that no reward is given.
void updateHost(float dt);
