// Baseline for the drawing benchmarks: the same quads drawn with plain SDL_RenderCopy calls, as a
// plain SDL program draws unrotated images, on a software renderer over a 768 x 1024 surface, one
// call per quad, no engine code in between.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/render_bench_scene.h"

namespace {

void BM_SdlRenderCopyBaseline(benchmark::State& state) {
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
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const bench::QuadPlacement& q : quads) {
            const SDL_Rect destination{static_cast<int>(q.x), static_cast<int>(q.y), static_cast<int>(q.size),
                                       static_cast<int>(q.size)};
            SDL_RenderCopy(renderer, texture, nullptr, &destination);
        }
        SDL_RenderFlush(renderer);
    }
    state.SetItemsProcessed(state.iterations() * quadCount);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlRenderCopyBaseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
