// Timed actions on nodes. An action added in frame N first advances in frame N + 1 by that frame's
// time. Relative actions (move by, jump by) stack: each frame they add their own share of the
// offset to wherever the node now is, so overlapping moves on one node add up. Absolute actions fix
// their start when they start (a move to inside a sequence starts when the sequence reaches it).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    // Binds to the node and captures the start state.
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    // Advances by dt seconds of real time.
    virtual void step(float dt) = 0;
    // Applies the state at time fraction t in [0, 1].
    virtual void update(float /*t*/) {}
    virtual bool isDone() const = 0;
    virtual float getDuration() const { return 0; }
    Node* getTarget() const { return target_; }
    // A fresh copy, not started (sequences and repeats reuse actions through clones).
    virtual Action* clone() const = 0;

  protected:
    Node* target_ = nullptr;
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const override { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

  protected:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float duration_;
    double elapsed_ = 0;
    bool started_ = false;
};

class MoveBy : public FiniteTimeAction {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, delta_); }

  protected:
    MoveBy(float d, const Vec2& delta) : FiniteTimeAction(d), delta_(delta) {}
    Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(duration_, end_); }

  protected:
    MoveTo(float d, const Vec2& end) : MoveBy(d, {}), end_(end) {}
    Vec2 end_;
};

// Offset at fraction t: x = dx t, y = dy t + 4 h f (1 - f), f = fractional part of t * jumps.
class JumpBy : public FiniteTimeAction {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, delta_, height_, jumps_); }

  protected:
    JumpBy(float d, const Vec2& delta, float h, int j)
        : FiniteTimeAction(d), delta_(delta), height_(h), jumps_(j) {}
    Vec2 delta_, start_, previous_;
    float height_;
    int jumps_;
};

class ScaleTo : public FiniteTimeAction {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, endX_, endY_); }

  protected:
    ScaleTo(float d, float x, float y) : FiniteTimeAction(d), endX_(x), endY_(y) {}
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(duration_, factorX_, factorY_); }

  protected:
    ScaleBy(float d, float x, float y) : ScaleTo(d, x, y), factorX_(x), factorY_(y) {}
    float factorX_, factorY_;
};

// From the current angle taken modulo 360, turning the shorter way (difference in -180..180).
class RotateTo : public FiniteTimeAction {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, end_); }

  protected:
    RotateTo(float d, float deg) : FiniteTimeAction(d), end_(deg) {}
    float end_, start_ = 0, diff_ = 0;
};

class RotateBy : public FiniteTimeAction {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(duration_, delta_); }

  protected:
    RotateBy(float d, float deg) : FiniteTimeAction(d), delta_(deg) {}
    float delta_, start_ = 0;
};

class DelayTime : public FiniteTimeAction {
  public:
    static DelayTime* create(float duration);
    Action* clone() const override { return create(duration_); }

  protected:
    explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

class Show : public FiniteTimeAction {
  public:
    static Show* create();
    void update(float t) override;
    Action* clone() const override { return create(); }

  protected:
    Show() : FiniteTimeAction(0) {}
};

class Hide : public FiniteTimeAction {
  public:
    static Hide* create();
    void update(float t) override;
    Action* clone() const override { return create(); }

  protected:
    Hide() : FiniteTimeAction(0) {}
};

// Runs a function once when reached (used inside sequences).
class CallFunc : public FiniteTimeAction {
  public:
    static CallFunc* create(std::function<void()> fn);
    // Each start arms it again (a repeated sequence calls it once per round).
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(fn_); }

  protected:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
};

// Wraps an action and reshapes its time fraction.
class ActionEase : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~ActionEase() override;

  protected:
    explicit ActionEase(FiniteTimeAction* inner);
    virtual float ease(float t) const = 0;
    FiniteTimeAction* inner_;
};

// (s + 1) t^3 - s t^2, s = 1.70158.
class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(FiniteTimeAction* inner);
    Action* clone() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(FiniteTimeAction* inner);
    Action* clone() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override;
};

// In-out back curve with s = 1.70158 x 1.525.
class EaseBackInOut : public ActionEase {
  public:
    static EaseBackInOut* create(FiniteTimeAction* inner);
    Action* clone() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override;
};

// Runs its actions one after another; time is split by their durations. Zero-length actions at
// the head run in the first step.
class Sequence : public FiniteTimeAction {
  public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* clone() const override;

  protected:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<float> ends_;  // cumulative end time of each action
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Repeats a finite action for ever, carrying left-over time into the next round.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    Action* clone() const override;

  protected:
    explicit RepeatForever(FiniteTimeAction* inner);
    FiniteTimeAction* inner_;
};

// Frame images by asset name with one delay per frame.
class Animation : public Ref {
  public:
    static Animation* create();
    void addSpriteFrameWithFile(const std::string& imageName);
    void setDelayPerUnit(float delay) { delay_ = delay; }
    float getDelayPerUnit() const { return delay_; }
    const std::vector<render::TexturePtr>& frames() const { return frames_; }
    const std::vector<std::string>& frameNames() const { return names_; }

  private:
    Animation() = default;
    std::vector<render::TexturePtr> frames_;
    std::vector<std::string> names_;
    float delay_ = 0;
};

// Shows the frames of an animation on a sprite, ending on its last frame.
class Animate : public FiniteTimeAction {
  public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(animation_); }

  protected:
    explicit Animate(Animation* animation);
    Animation* animation_;
    int shown_ = -1;
};

// All running actions by target; the director advances it once per frame before callbacks.
class ActionManager {
  public:
    void addAction(Action* action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    size_t numberOfRunningActions(const Node* target) const;
    void update(float dt, uint64_t frame);
    void setCurrentFrame(uint64_t frame) { frame_ = frame; }

  private:
    struct Entry {
        Action* action;
        Node* target;
        uint64_t addedFrame;
        bool removed;
    };
    std::vector<Entry> entries_;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace engine
