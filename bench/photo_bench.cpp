// The photo shoot's capture frame on the frame thread (draw the layer into a 768 x 1024 target, read
// it back, hand it to the background writer, build the popup) beside a plain IMG_SavePNG of the same
// picture on the frame thread. Counters: the capture frame's mean, the plain save's mean and their
// ratio (target: at most 1/3, and under 16.7 ms).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"
#include "puzzle_photo/photo_view_playarea.h"
#include "tools/headless/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Plain frame-thread save of `image` with SDL_image, as a caller without a writer would do it.
double plainSaveSeconds(const engine::render::Image& image, const std::string& path, int rounds) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i) IMG_SavePNG(surface, path.c_str());
    const double seconds = secondsSince(start) / rounds;
    SDL_FreeSurface(surface);
    return seconds;
}

void BM_PhotoCaptureFrame(benchmark::State& state) {
    const std::filesystem::path store = std::filesystem::temp_directory_path() / "velmora-photo-bench";
    std::filesystem::create_directories(store);
    runner::RunOptions options;
    options.headless = true;
    options.storeDir = store.string();
    options.hostViewScale = 1.0f;
    runner::GameSession session(options, {});
    session.startWithScene(photo_view_playarea::createScene());
    session.stepFrames(2);
    auto* photo = dynamic_cast<photo_view_playarea*>(
        engine::Director::getInstance()->getRunningScene()->getChildren().front());
    auto& writer = engine::render::ImageWriter::instance();

    double captureTotal = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        photo->complete_popup(nullptr);
        captureTotal += secondsSince(start);
        state.PauseTiming();
        writer.deliverFinished(true);  // the write runs beside the frame; wait only between rounds
        photo->Cancle_popup(nullptr);
        photo->popup_layer->removeAllChildren();  // keep every round's scene the same
        photo->popup_layer->stopAllActions();
        photo->popup_layer->setScale(0);
        state.ResumeTiming();
    }

    engine::render::Image picture;
    const std::string saved = (store / photo_shoot::kPhotoFile).string();
    if (!engine::render::loadImage(saved, picture)) {
        state.SkipWithError("no saved photo to compare with");
        return;
    }
    const double plain = plainSaveSeconds(picture, (store / "plain.png").string(), 5);
    const double capture = captureTotal / static_cast<double>(state.iterations());
    state.counters["capture_ms"] = capture * 1e3;
    state.counters["plain_save_ms"] = plain * 1e3;
    state.counters["capture_per_plain_save"] = plain > 0 ? capture / plain : 0;
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_PhotoCaptureFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
