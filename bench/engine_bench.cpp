// One frame of a scene of N sprites through the engine: the update (actions and callbacks) and the
// drawing, to compare with the plain SDL baseline of the same quads.
#include <benchmark/benchmark.h>

#include "bench/engine_bench_scene.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"

namespace {

engine::Scene* buildScene(int count) {
    auto texture = bench::freshDirectorWithQuadTexture();
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    for (const auto& q : bench::quadPlacements(count)) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(q.x, bench::kOutputHeight - q.y - q.size);
        sprite->setScale(q.size / bench::kQuadTextureSize);
        // A typical screen node: a pulse for ever.
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.7f, 0.9f), engine::ScaleTo::create(0.7f, 1.0f)})));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    return scene;
}

void BM_EngineFrameUpdate(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)));
    auto* director = engine::Director::getInstance();
    for (auto _ : state) director->mainLoopStep(1.0f / 60, false);
    director->reset();
}
BENCHMARK(BM_EngineFrameUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameRender(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)));
    auto* director = engine::Director::getInstance();
    director->mainLoopStep(1.0f / 60, false);
    for (auto _ : state) director->renderScene();
    director->reset();
}
BENCHMARK(BM_EngineFrameRender)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
