// One frame's update of the face spa with a tool held and moved on every frame: the pimple remover
// over a pimple (a running shrink it must not pile up), and the tweezer over a plucked hair, which
// adds a puff and a snipping animation on every move until it is released. Target: the pimple
// remover's frame under 1% of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "engine/core/Director.h"
#include "spa/spa_screen_playarea.h"
#include "tools/headless/GameSession.h"

namespace {
using Spa = spa_screen_playarea;

runner::RunOptions benchOptions() {
    runner::RunOptions o;
    o.headless = true;
    o.seed = 1;
    o.language = "en";
    o.hostViewScale = 1.0f;
    return o;
}

// The face spa with `tool` offered, taken and held (its earlier steps skipped by their states).
Spa* holdTool(runner::GameSession& session, int tool) {
    session.startWithScene(Spa::createScene());
    session.stepFrames(1);
    auto* spa = dynamic_cast<Spa*>(engine::Director::getInstance()->getRunningScene()->getChildren().front());
    spa->tools[Spa::kSoap].offer_state = spa_tools::kTaken;
    spa->tools[static_cast<size_t>(tool)].offer_state = spa_tools::kOffered;
    spa->tool_layer->setPosition({-768, 10});  // page 1: pimple remover and tweezer
    engine::Sprite* icon = spa->tool_icons[static_cast<size_t>(spa->row(tool).testedIcon)];
    const engine::Rect box = icon->getBoundingBox();
    session.tap(spa->tool_layer->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    session.stepSeconds(1.1);
    session.queueTouchDown(spa->tools[static_cast<size_t>(tool)].sprite->getPosition());
    session.stepFrames(1);
    return spa;
}

void moveEveryFrame(benchmark::State& state, int tool, engine::Vec2 target) {
    runner::GameSession session(benchOptions(), {});
    Spa* spa = holdTool(session, tool);
    const engine::Vec2 at = target - spa->row(tool).markerOffset;
    bool wiggle = false;
    for (auto _ : state) {
        session.queueTouchMove(at + engine::Vec2{wiggle ? 1.0f : 0.0f, 0});
        wiggle = !wiggle;
        session.stepFrames(1);
    }
    state.counters["children"] = static_cast<double>(spa->getChildren().size());
    state.counters["tool_actions"] =
        static_cast<double>(spa->tools[static_cast<size_t>(tool)].sprite->getNumberOfRunningActions());
}

void BM_FaceSpaPimpleRemoverHeld(benchmark::State& state) {
    moveEveryFrame(state, Spa::kPimpleRemover, {253.214417f, 550.714722f});  // pimple 1
}
BENCHMARK(BM_FaceSpaPimpleRemoverHeld)->Unit(benchmark::kMicrosecond);

void BM_FaceSpaTweezerHeldOverAPluckedHair(benchmark::State& state) {
    moveEveryFrame(state, Spa::kTweezer, {316.111755f, 703.68457f});  // brow hair L01
}
BENCHMARK(BM_FaceSpaTweezerHeldOverAPluckedHair)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
