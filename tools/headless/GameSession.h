// One run of the game inside this process: backends chosen, store opened, host installed, the
// module's init hook and launch handler called, then frames stepped by a script or the window loop.
// Tests use it directly; a session ends by resetting the engine so the next one starts clean.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "app/desktop/RunOptions.h"
#include "tools/headless/Script.h"

namespace engine {
class Scene;
}

namespace runner {

class GameSession {
  public:
    // `traceSink` receives every trace line; may be empty.
    GameSession(const RunOptions& options, std::function<void(const std::string&)> traceSink);
    ~GameSession();

    // Native init hook, GL attributes, launch handler. False when the launch handler fails or a window
    // run has no platform to run on (no display).
    bool launch();
    // Engine only, with `scene` as the first scene (engine tests and demos).
    bool startWithScene(engine::Scene* scene);

    void stepFrames(long frames);
    void stepSeconds(double seconds);
    // Executes one script command (input lines are traced with a '>' prefix).
    bool execute(const Command& command, std::string& error);
    bool runScript(const std::vector<Command>& commands, std::string& error);

    // Input in design units (origin bottom left), dispatched on the next frame.
    void queueTouchDown(engine::Vec2 p);
    void queueTouchMove(engine::Vec2 p);
    void queueTouchUp(engine::Vec2 p);
    void tap(engine::Vec2 p);  // down, frame, up, frame
    void back();               // back key released, one frame

    bool screenshot(const std::string& path);
    const RunOptions& options() const { return options_; }

  private:
    engine::Vec2 designToWindow(engine::Vec2 p) const;
    RunOptions options_;
    bool platformReady_ = false;
};

// Frame length of the virtual clock.
constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace runner
