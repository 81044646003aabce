// One frame update of the makeup studio (actions, the view-scale chain, the per-frame lock check of
// 45 stored keys) in a headless session, and the lock check alone. Target: a studio frame update
// well under 1% of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/SharedState.h"
#include "engine/core/Director.h"
#include "engine/store/UserStore.h"
#include "makeup/makeup_screen_playarea.h"
#include "tools/headless/GameSession.h"

namespace {

// A studio with the lips open and some items unlocked (each unlocked lens adds two log lines).
struct StudioSession {
    StudioSession() {
        storeDir = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(storeDir);
        runner::RunOptions options;
        options.headless = true;
        options.storeDir = storeDir.string();
        options.seed = 1;
        options.language = "en";
        session = std::make_unique<runner::GameSession>(options, nullptr);
        engine::Scene* scene = makeup_screen_playarea::createScene();
        studio = static_cast<makeup_screen_playarea*>(scene->getChildren().front());
        session->startWithScene(scene);
        auto& store = engine::UserStore::getInstance();
        for (const char* key : {"lence[2]", "lence[4]", "lips[6]", "makeupcrown[10]"})
            store.setBoolForKey(key, true);
        session->stepFrames(2);
        studio->openCategory(makeup_screen_playarea::kLips);
        session->stepFrames(60);
    }
    ~StudioSession() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(storeDir, ec);
    }
    std::filesystem::path storeDir;
    std::unique_ptr<runner::GameSession> session;
    makeup_screen_playarea* studio = nullptr;
};

void BM_MakeupStudioFrameUpdate(benchmark::State& state) {
    StudioSession studio;
    auto* director = engine::Director::getInstance();
    for (auto _ : state) director->mainLoopStep(runner::kFrameSeconds, false);
}
BENCHMARK(BM_MakeupStudioFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_MakeupStudioLockCheck(benchmark::State& state) {
    StudioSession studio;
    for (auto _ : state) studio.studio->lock_open(runner::kFrameSeconds);
}
BENCHMARK(BM_MakeupStudioLockCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
