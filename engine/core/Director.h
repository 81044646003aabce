// The director: the running scene, scene replacement (plain or through a transition), the frame
// loop step, the view and the design resolution. One frame is, in order: functions posted from other
// threads, finished background image writes, queued input, a pending scene switch, actions, scheduled
// callbacks, drawing, releasing autoreleased objects, and, when a scene was let go of in that frame
// (replaced, or at the end of its transition), dropping the textures no node holds any more. The
// director reports the design size (768 x 1024 under exact fit).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"

namespace engine {

class Scene;
class TransitionScene;

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll };

// The view: the output surface (window or headless) and the design resolution.
class GLView {
  public:
    // Creates the view through the backend chosen for this run (window, or headless surface).
    static GLView* create(const std::string& title);
    static void setGLContextAttrs(const render::GLContextAttrs& attrs);
    static const render::GLContextAttrs& getGLContextAttrs();
    explicit GLView(std::unique_ptr<render::Renderer> renderer);
    ~GLView();

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    // Output size in pixels (window client area or headless surface).
    Size getFrameSize() const;
    render::Renderer* renderer() const { return renderer_.get(); }
    // Window pixels (y down) to design units (y down).
    Vec2 windowToDesign(const Vec2& pixels) const;
    // Design units (y up) to output pixels (y down).
    AffineTransform designToOutput() const;

  private:
    std::unique_ptr<render::Renderer> renderer_;
    Size design_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

class Director {
  public:
    static Director* getInstance();

    void setOpenGLView(GLView* view);  // takes ownership
    GLView* getOpenGLView() const { return view_.get(); }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // Design size (the window size the screens see).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    // View (y down) to scene coordinates (y up), both design units.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    void runWithScene(Scene* scene);
    // The switch takes effect at the start of the next frame; the last request of a frame wins.
    // Traces "scene CLASS plain|radial" for every request. A transition switches the event dispatch
    // off when it starts and on when it ends (input off / on in the trace).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    bool isTransitionRunning() const;

    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    EventDispatcher* getEventDispatcher() { return &dispatcher_; }
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    uint64_t getTotalFrames() const { return frames_; }

    // Input from the platform or a script, in window pixels (y down); dispatched next frame.
    void queueTouch(EventDispatcher::TouchPhase phase, const Vec2& windowPixels);
    void queueKey(bool pressed, int keyCode);
    // Thread-safe; runs at the start of the next frame on the engine thread.
    void runOnMainThread(std::function<void()> fn);
    // Same, but work posted under `token` runs once per frame however often it is posted: while it
    // waits, a second post of that token is dropped (the first one does the same). Posts arriving
    // while the frame runs it wait for the next frame, so none is lost.
    void runOnMainThreadOnce(const void* token, std::function<void()> fn);
    bool isMainThread() const;

    // One frame of dt seconds; draws when `render` is true (and a view exists).
    void mainLoopStep(float dt, bool render);
    // Draws the current scene (and a running transition) into the output.
    void renderScene();
    // Drawn after the scene each frame (the desktop host's notices).
    void setOverlayDrawer(std::function<void(render::Renderer&)> drawer) { overlay_ = std::move(drawer); }

    // Ends the running scene and clears all engine state (tests, shutdown); the errors reported
    // once in this run are summed up on stderr and may show again in the next run.
    void reset();

  private:
    Director();
    void setNextScene();
    void finishTransition();

    std::unique_ptr<GLView> view_;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    TransitionScene* transition_ = nullptr;
    Scene* outgoing_ = nullptr;      // kept for drawing during a transition
    bool oldSceneReleased_ = false;  // unused textures are dropped at the end of the frame
    uint64_t transitionStartFrame_ = 0;
    EventDispatcher dispatcher_;
    Scheduler scheduler_;
    ActionManager actions_;
    uint64_t frames_ = 0;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    struct QueuedInput {
        bool isKey;
        EventDispatcher::TouchPhase phase;
        Vec2 pixels;
        bool pressed;
        int keyCode;
    };
    std::vector<QueuedInput> input_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<const void*> postedTokens_;  // tokens of the waiting runOnMainThreadOnce work
    std::function<void(render::Renderer&)> overlay_;
    std::thread::id mainThread_;
};

}  // namespace engine
