// Particle systems loaded from particle property lists (XML .plist): gravity and radius emitters,
// drawn as textured, coloured, rotated quads in one batch. Particles live in the system's own node
// space ("relative" movement): moving, scaling or rotating the system carries its live particles along.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

// GL blend factors as particle files write them.
namespace gl {
constexpr int kOne = 1;
constexpr int kSrcAlpha = 770;
constexpr int kOneMinusSrcAlpha = 771;
}  // namespace gl

// A file's blend pair in renderer terms: any source with GL_ONE as destination adds, the rest blend.
render::BlendMode blendModeForGL(int source, int destination);

struct ParticleConfig;

class ParticleSystemQuad : public Node {
  public:
    // Duration that never ends.
    static constexpr float kDurationInfinity = -1.0f;

    // Loads the bare asset name `plistName`; parsed files are cached by path. Null (and an error
    // naming the file, once per run and reason) when the file is missing or malformed or no texture
    // can be had. Traces "particle FILE" on success and "particle-missing FILE" on every failure.
    static ParticleSystemQuad* create(const std::string& plistName);

    // Seconds of emission from the (re)start; kDurationInfinity emits until stopSystem().
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    // True while the system emits or any particle is alive.
    bool isActive() const { return emitting_ || !particles_.empty(); }
    // Ends emission; live particles run out their lives.
    void stopSystem();
    // Kills every particle and starts emitting again from time 0.
    void resetSystem();
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // When on (default off), the system leaves its parent once it is no longer active.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    render::BlendMode getBlendMode() const { return blend_; }

    // One simulation step of dt seconds: emission, movement, ageing, and the auto-removal.
    void update(float dt);

    void onEnter() override;
    void draw(const DrawContext& context, const AffineTransform& nodeToWorld) override;

  public:
    ParticleSystemQuad() = default;

  private:
    struct Particle {
        Vec2 spawnOffset;  // where it was born, relative to the emitter origin
        Vec2 position;     // node space
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;  // degrees, clockwise
        float timeToLive = 0;
        // Gravity mode.
        Vec2 direction;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode (angles in radians).
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    bool initWithConfig(std::shared_ptr<const ParticleConfig> config, render::TexturePtr texture);
    void emitParticle();
    void advance(Particle& p, float dt) const;

    std::shared_ptr<const ParticleConfig> config_;
    render::TexturePtr texture_;
    render::BlendMode blend_ = render::BlendMode::Alpha;
    std::vector<Particle> particles_;
    std::vector<render::Vertex> vertices_;  // reused by draw()
    std::vector<int> indices_;
    float duration_ = kDurationInfinity;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool emitting_ = true;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace engine
