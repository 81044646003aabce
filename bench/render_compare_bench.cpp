// The engine's drawing against plain SDL doing the same work the way a plain SDL program written by
// hand would (SDL_RenderCopy for unrotated images, SDL_RenderCopyEx for rotated ones), both on a
// 768 x 1024 software renderer. Each benchmark times both sides in the same run and prints their
// ratio ("engine_over_by_hand"): the engine's target is 1.15. Whole screens are in screen_bench.cpp;
// BM_TurnedQuadPaths shows where a turned quad draws faster as a copy than as triangles.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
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

void reportRatio(benchmark::State& state, double engineSeconds, double handSeconds) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / frames * 1e3;
    state.counters["by_hand_ms"] = handSeconds / frames * 1e3;
    state.counters["engine_over_by_hand"] = handSeconds > 0 ? engineSeconds / handSeconds : 0;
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
    double engineTime = 0, sdlTime = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        director->renderScene();
        Clock::time_point middle = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < quads.size(); ++i) {
            const bench::QuadPlacement& q = quads[i];
            const SDL_Rect destination{static_cast<int>(q.x), static_cast<int>(q.y), static_cast<int>(q.size),
                                       static_cast<int>(q.size)};
            if (rotated) {
                SDL_RenderCopyEx(renderer, plainTexture, nullptr, &destination, 7 + i % 80, nullptr,
                                 SDL_FLIP_NONE);
            } else {
                SDL_RenderCopy(renderer, plainTexture, nullptr, &destination);
            }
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

// 300 turned quads of one size, tinted and faded as particles are, drawn with SDL alone: as
// turned copies (SDL_RenderCopyEx) or as two triangles each (SDL_RenderGeometry). Where the copy
// stops paying is the engine's kMinTurnedCopyArea.
void BM_TurnedQuadPaths(benchmark::State& state) {
    const float side = static_cast<float>(state.range(0));
    const bool asCopy = state.range(1) != 0;
    const SDL_BlendMode blend = state.range(2) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    bench::PlainSdl plain;
    SDL_Renderer* renderer = plain.renderer();
    SDL_Texture* texture = plain.texture(&state, bench::quadImage());
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture, blend);
    constexpr int kQuads = 300;
    const SDL_Color tint{255, 200, 100, 200};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        for (int i = 0; i < kQuads; ++i) {
            const float cx = 50.0f + static_cast<float>((i * 37) % 660);
            const float cy = 50.0f + static_cast<float>((i * 91) % 920);
            const double degrees = 7 + i % 80;
            if (asCopy) {
                const SDL_FRect destination{cx - side / 2, cy - side / 2, side, side};
                SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(texture, tint.a);
                SDL_RenderCopyExF(renderer, texture, nullptr, &destination, degrees, nullptr, SDL_FLIP_NONE);
                continue;
            }
            const float radians = static_cast<float>(degrees * M_PI / 180);
            const float c = std::cos(radians) * side / 2, s = std::sin(radians) * side / 2;
            const SDL_Vertex v[] = {{{cx - c + s, cy - s - c}, tint, {0, 0}},
                                    {{cx + c + s, cy + s - c}, tint, {1, 0}},
                                    {{cx + c - s, cy + s + c}, tint, {1, 1}},
                                    {{cx - c - s, cy - s + c}, tint, {0, 1}}};
            SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
        }
        SDL_RenderFlush(renderer);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_TurnedQuadPaths)
    ->ArgsProduct({{4, 8, 12, 24, 48}, {0, 1}, {0, 1}})
    ->ArgNames({"side", "copy", "additive"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
