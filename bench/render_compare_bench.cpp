// The engine's drawing against plain SDL doing the same work the way a plain SDL program would
// (SDL_RenderCopy for unrotated images, SDL_RenderGeometry for rotated ones), both on a 768 x 1024
// software renderer. Each benchmark times both sides in the same run and prints their ratio
// ("engine_over_sdl"): the engine's target is 1.15. Whole screens are in screen_bench.cpp.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/draw_replay.h"
#include "bench/engine_bench_scene.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void reportRatio(benchmark::State& state, double engineSeconds, double sdlSeconds) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / frames * 1e3;
    state.counters["sdl_ms"] = sdlSeconds / frames * 1e3;
    state.counters["engine_over_sdl"] = sdlSeconds > 0 ? engineSeconds / sdlSeconds : 0;
}

// N sprites of the bench texture, unrotated or turned by a different angle each.
void BM_SpritesAgainstPlainSdl(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool rotated = state.range(1) != 0;
    auto texture = bench::freshDirectorWithQuadTexture();
    auto* director = engine::Director::getInstance();
    const engine::render::Image image = bench::quadImage();
    engine::Scene* scene = engine::Scene::create();
    const std::vector<bench::QuadPlacement> quads = bench::quadPlacements(count);
    for (size_t i = 0; i < quads.size(); ++i) {
        const bench::QuadPlacement& q = quads[i];
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(q.x + q.size / 2, bench::kOutputHeight - q.y - q.size / 2);
        sprite->setScale(q.size / bench::kQuadTextureSize);
        if (rotated) sprite->setRotation(static_cast<float>(7 + i % 80));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);

    bench::PlainSdl plain;
    SDL_Texture* plainTexture = plain.texture(texture.get(), image);
    SDL_Renderer* renderer = plain.renderer();
    const int indices[] = {0, 1, 2, 0, 2, 3};
    const SDL_Color white{255, 255, 255, 255};
    double engineTime = 0, sdlTime = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        director->renderScene();
        Clock::time_point middle = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < quads.size(); ++i) {
            const bench::QuadPlacement& q = quads[i];
            if (!rotated) {
                const SDL_Rect destination{static_cast<int>(q.x), static_cast<int>(q.y),
                                           static_cast<int>(q.size), static_cast<int>(q.size)};
                SDL_RenderCopy(renderer, plainTexture, nullptr, &destination);
                continue;
            }
            const float angle = static_cast<float>(7 + i % 80) * 3.14159265f / 180;
            const float c = std::cos(angle) * q.size / 2, s = std::sin(angle) * q.size / 2;
            const float cx = q.x + q.size / 2, cy = q.y + q.size / 2;
            const SDL_Vertex v[] = {{{cx - c + s, cy - s - c}, white, {0, 0}},
                                    {{cx + c + s, cy + s - c}, white, {1, 0}},
                                    {{cx + c - s, cy + s + c}, white, {1, 1}},
                                    {{cx - c - s, cy - s + c}, white, {0, 1}}};
            SDL_RenderGeometry(renderer, plainTexture, v, 4, indices, 6);
        }
        SDL_RenderFlush(renderer);
        Clock::time_point end = Clock::now();
        engineTime += seconds(middle - start);
        sdlTime += seconds(end - middle);
    }
    reportRatio(state, engineTime, sdlTime);
    state.SetItemsProcessed(state.iterations() * count);
    director->reset();
}
BENCHMARK(BM_SpritesAgainstPlainSdl)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"sprites", "rotated"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
