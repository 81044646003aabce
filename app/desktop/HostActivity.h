// Desktop host activity: the in-process stand-in for the app's Java side. It answers every static
// method the game calls on its host activity through the Java bridge's host backend. Window runs
// show short visible stand-ins (a rewarded video, notices, the exit dialog); headless runs show
// nothing and grant rewards only when the script says so.
#pragma once

#include <string>

#include "tools/headless/RunOptions.h"

namespace desktop {

// Installs the host as the Java bridge's backend for this run (window or headless, per options).
// When a real Java side is already installed (the module was loaded by a Java host), it stays and
// only the options are kept.
void installDesktopHost(const runner::RunOptions& options);
// The script's `reward` line: the host reports a granted rewarded video (the reward callback).
void grantReward();
// The script's `host-scale F` line: the answer of later view-scale queries.
void setHostViewScale(float scale);
// The script's `host-lacks METHOD` line: the host no longer has that method (any signature).
void removeHostMethod(const std::string& name);
// True once the player confirmed the exit dialog; the runner ends the run.
bool quitRequested();
// Advances the stand-in video and notices by dt seconds; called by the runner once per frame on the
// engine thread (a finished video grants its reward from here).
void updateHost(float dt);

}  // namespace desktop
