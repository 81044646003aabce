// The makeup studio's per-frame lock check alone (every even item of the nine categories stored as
// unlocked, the lips open); the studio's whole frame update is a row of the screen table.
#include <benchmark/benchmark.h>

#include "bench/screen_bench.h"
#include "makeup/makeup_screen_playarea.h"
#include "tools/headless/GameSession.h"

namespace {

void BM_MakeupStudioLockCheck(benchmark::State& state) {
    auto stage = bench::reachScreen("makeup studio, 45 unlocks, category gliding in");
    auto* studio = stage->screenAs<makeup_screen_playarea>();
    for (auto _ : state) studio->lock_open(runner::kFrameSeconds);
}
BENCHMARK(BM_MakeupStudioLockCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
