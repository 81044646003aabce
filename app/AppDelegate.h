// The application delegate: GL context attributes, the launch handler (view, frame interval,
// design resolution, menu music, first-run marker, first scene), background and foreground.
#pragma once

#include "engine/core/Application.h"

class AppDelegate : public engine::Application {
  public:
    AppDelegate() = default;
    ~AppDelegate() override = default;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
