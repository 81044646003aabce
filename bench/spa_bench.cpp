// One frame's update of the leg spa while the child scrubs a held tool over every target: the
// move event (tool, marker, carried water, effect on each target, done test) plus the engine's
// actions and callbacks. Target: under 1% of a 16.7 ms frame. One bubble is kept out of reach so
// the step never ends and the tool stays held for the whole run.
#include <benchmark/benchmark.h>

#include "app/SharedStateForTests.h"
#include "engine/core/Director.h"
#include "spa/legspa_screen_playarea.h"
#include "tools/headless/GameSession.h"

namespace {
using Leg = legspa_screen_playarea;

void BM_LegSpaHeldToolFrameUpdate(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    resetSharedStateForTests();
    runner::RunOptions options;
    options.headless = true;
    options.hostViewScale = 1.0f;
    runner::GameSession session(options, {});
    session.startWithScene(Leg::createScene());
    session.stepFrames(1);
    auto* leg = dynamic_cast<Leg*>(engine::Director::getInstance()->getRunningScene()->getChildren().front());
    if (held == Leg::kShower)
        for (engine::Sprite* bubble : leg->bubbles) bubble->setScale(1);
    leg->bubbles[Leg::kBubbleCount - 1]->setPosition({2000, 2000});  // never reached: the step stays open
    engine::Sprite* tool = leg->tools[static_cast<size_t>(held)].sprite;
    tool->setPosition({630, 512});
    session.queueTouchDown({630, 512});
    session.stepFrames(1);

    size_t k = 0;
    for (auto _ : state) {
        session.queueTouchMove(leg->bubbles[k]->getPosition());
        session.stepFrames(1);
        k = (k + 1) % (Leg::kBubbleCount - 1);
    }
    state.SetLabel(leg->tools[static_cast<size_t>(held)].drag_state == 1 ? "held" : "NOT HELD");
}
BENCHMARK(BM_LegSpaHeldToolFrameUpdate)->Arg(Leg::kSoap)->Arg(Leg::kShower)->Unit(benchmark::kMicrosecond);

}  // namespace
