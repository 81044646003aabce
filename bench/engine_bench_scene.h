// The engine side of the drawing benchmarks: a fresh director on a headless 768 x 1024 view and the
// bench texture made on it. Shared by the engine-only and the engine-against-plain-SDL benches.
#pragma once

#include "bench/render_bench_scene.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace bench {

// The bench image as the renderer reads it.
inline engine::render::Image quadImage() {
    return {kQuadTextureSize, kQuadTextureSize, quadTexturePixels()};
}

// Resets the director (creating the headless view on first use) and uploads the bench texture.
inline engine::render::TexturePtr freshDirectorWithQuadTexture() {
    auto* director = engine::Director::getInstance();
    director->reset();
    if (!director->getOpenGLView())
        director->setOpenGLView(
            new engine::GLView(engine::render::createHeadlessRenderer(kOutputWidth, kOutputHeight)));
    return director->getOpenGLView()->renderer()->createTextureFromImage(quadImage());
}

}  // namespace bench
