// Drawing benchmarks on the headless renderer (768 x 1024, software): the engine's drawTriangles
// path here, the plain SDL baseline in sdl_baseline.cpp. Both draw the same quads.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/render_bench_scene.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;
using namespace engine::render;

// Renderer, texture and placements are made once before the loop, so the measured time holds only
// the clear, one drawTriangles call per quad and the present.
void BM_RendererDrawTriangles(benchmark::State& state) {
    const int quadCount = static_cast<int>(state.range(0));
    auto renderer = createHeadlessRenderer(bench::kOutputWidth, bench::kOutputHeight);
    Image image;
    image.width = image.height = bench::kQuadTextureSize;
    image.rgba = bench::quadTexturePixels();
    TexturePtr texture = renderer->createTextureFromImage(image);
    const std::vector<bench::QuadPlacement> quads = bench::quadPlacements(quadCount);
    // Corners run from the top left round to the bottom left, so both triangles share the 0-2
    // diagonal and one index list serves every quad.
    const int indices[] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        renderer->clear({0, 0, 0, 255});
        for (const bench::QuadPlacement& q : quads) {
            // Quads may overhang the output: x reaches 719 and size 111, so a right edge can lie
            // at 830 of 768.
            const Vertex vertices[] = {
                {{q.x, q.y}, {255, 255, 255, 255}, {0, 0}},
                {{q.x + q.size, q.y}, {255, 255, 255, 255}, {1, 0}},
                {{q.x + q.size, q.y + q.size}, {255, 255, 255, 255}, {1, 1}},
                {{q.x, q.y + q.size}, {255, 255, 255, 255}, {0, 1}},
            };
            renderer->drawTriangles(texture.get(), vertices, 4, indices, 6, BlendMode::Alpha);
        }
        renderer->present();
    }
    // Counts quads, not frames: 50 iterations of 100 quads give 5000 items.
    state.SetItemsProcessed(state.iterations() * quadCount);
}
BENCHMARK(BM_RendererDrawTriangles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
