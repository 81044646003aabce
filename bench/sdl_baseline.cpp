// Baseline for the drawing benchmarks: the same quads drawn with plain SDL_RenderGeometry calls on
// a software renderer over a 768 x 1024 surface, one call per quad, no engine code in between.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/render_bench_scene.h"

namespace {

void BM_SdlRenderGeometryBaseline(benchmark::State& state) {
    const int quadCount = static_cast<int>(state.range(0));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, bench::kOutputWidth, bench::kOutputHeight, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    std::vector<uint8_t> pixels = bench::quadTexturePixels();
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), bench::kQuadTextureSize, bench::kQuadTextureSize,
                                           32, bench::kQuadTextureSize * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    const std::vector<bench::QuadPlacement> quads = bench::quadPlacements(quadCount);
    const int indices[] = {0, 1, 2, 0, 2, 3};
    const SDL_Color white{255, 255, 255, 255};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const bench::QuadPlacement& q : quads) {
            const SDL_Vertex vertices[] = {
                {{q.x, q.y}, white, {0, 0}},
                {{q.x + q.size, q.y}, white, {1, 0}},
                {{q.x + q.size, q.y + q.size}, white, {1, 1}},
                {{q.x, q.y + q.size}, white, {0, 1}},
            };
            SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6);
        }
        SDL_RenderFlush(renderer);
    }
    state.SetItemsProcessed(state.iterations() * quadCount);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlRenderGeometryBaseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
