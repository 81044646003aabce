// Scene transitions: the clockwise radial wipe.
#include "engine/core/Transition.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr int kWipeSteps = 120;  // boundary samples over a full turn
}  // namespace

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
}

bool TransitionScene::initWithScene(float duration, Scene* scene) {
    if (!Scene::init() || !scene) return false;
    duration_ = duration;
    inScene_ = scene;
    inScene_->retain();
    return true;
}

std::string TransitionScene::screenClassName() const {
    return inScene_ ? inScene_->screenClassName() : "Scene";
}

TransitionRadialCW* TransitionRadialCW::create(float duration, Scene* scene) {
    auto* t = new (std::nothrow) TransitionRadialCW();
    if (!t || !t->initWithScene(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionRadialCW::drawTransition(const DrawContext& context, Scene* outgoing) {
    render::Renderer* renderer = context.renderer;
    Size out = renderer->outputSize();
    if (!snapshot_ && outgoing) {
        // The outgoing screen is frozen: draw it once and sweep the picture away.
        snapshot_ = renderer->createTargetTexture(static_cast<int>(out.width), static_cast<int>(out.height));
        if (snapshot_) {
            renderer->setTarget(snapshot_.get());
            renderer->clear(Color4B{0, 0, 0, 255});
            outgoing->visit(context, AffineTransform{});
            renderer->setTarget(nullptr);
        }
    }
    if (inScene_) inScene_->visit(context, AffineTransform{});
    if (!snapshot_) return;

    // The part of the old picture still covered: from the sweep's angle round to twelve o'clock,
    // measured clockwise.
    float start = progress() * 2 * kPi;
    if (start >= 2 * kPi) return;
    float w = out.width, h = out.height, cx = w / 2, cy = h / 2;
    auto boundary = [&](float angle) {
        float dx = std::sin(angle), dy = -std::cos(angle);
        float tx = std::fabs(dx) > 1e-6f ? cx / std::fabs(dx) : 1e9f;
        float ty = std::fabs(dy) > 1e-6f ? cy / std::fabs(dy) : 1e9f;
        float t = std::fmin(tx, ty);
        // Rounding can put an edge point a hair outside the picture; the renderer rejects texture
        // coordinates outside [0, 1] and would drop the whole wipe.
        return Vec2(std::clamp(cx + dx * t, 0.0f, w), std::clamp(cy + dy * t, 0.0f, h));
    };
    std::vector<float> angles{start};
    float corner = std::atan2(cx, cy);
    float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    for (int i = 1; i < kWipeSteps; ++i) {
        float a = 2 * kPi * i / kWipeSteps;
        if (a > start) angles.push_back(a);
    }
    for (float c : corners)
        if (c > start) angles.push_back(c);
    angles.push_back(2 * kPi);
    std::sort(angles.begin(), angles.end());

    std::vector<render::Vertex> vertices;
    vertices.push_back({{cx, cy}, Color4B{}, {0.5f, 0.5f}});
    for (float a : angles) {
        Vec2 p = boundary(a);
        vertices.push_back({p, Color4B{}, {p.x / w, p.y / h}});
    }
    std::vector<int> indices;
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    renderer->drawTriangles(snapshot_.get(), vertices.data(), static_cast<int>(vertices.size()),
                            indices.data(), static_cast<int>(indices.size()), render::BlendMode::Alpha);
}

}  // namespace engine
