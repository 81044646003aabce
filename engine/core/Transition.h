// Scene transitions. While one runs all input is off; the incoming scene already runs its actions and
// callbacks, and the outgoing scene is stopped and only drawn.
#pragma once

#include <algorithm>

#include "engine/core/Layer.h"
#include "engine/render/Renderer.h"

namespace engine {

class TransitionScene : public Scene {
  public:
    ~TransitionScene() override;
    Scene* getInScene() const { return inScene_; }
    float getDuration() const { return duration_; }
    float progress() const { return duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f; }
    void advance(float dt) { elapsed_ += dt; }
    // Frames of 1/60 s add up to the duration only within float rounding.
    bool finished() const { return elapsed_ + kTimeTolerance >= duration_; }
    std::string screenClassName() const override;
    virtual const char* kindName() const = 0;
    // Draws the wipe: the incoming scene with the covering part of the outgoing one.
    virtual void drawTransition(const DrawContext& context, Scene* outgoing) = 0;

  protected:
    static constexpr float kTimeTolerance = 1e-4f;  // seconds
    bool initWithScene(float duration, Scene* scene);
    Scene* inScene_ = nullptr;
    float duration_ = 0;
    float elapsed_ = 0;
};

// Clockwise radial wipe: the outgoing scene is swept away clockwise from twelve o'clock.
class TransitionRadialCW : public TransitionScene {
  public:
    static TransitionRadialCW* create(float duration, Scene* scene);
    const char* kindName() const override { return "radial"; }
    void drawTransition(const DrawContext& context, Scene* outgoing) override;

  public:
    TransitionRadialCW() = default;

  protected:
    render::TexturePtr snapshot_;
};

}  // namespace engine
