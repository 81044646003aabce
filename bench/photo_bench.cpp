// The photo shoot's capture in the screen's own flow (camera tap, then the capture frame), beside
// its floor and the background encode beside a plain IMG_SavePNG, all interleaved in one run.
// Counters (medians of the rounds, in ms):
//   capture_ms        the capture frame minus the plain frame before it (warm screen)
//   first_capture_ms  the same for the first capture in a fresh screen (nothing preloaded here)
//   floor_ms          one full draw of the same scene into a target of the same size, plus one
//                     copy of its pixels: what a capture cannot do without (target: capture <= 1.5x)
//   encode_ms         the writer's encode and write of the captured pixels (target: <= 0.35x plain)
//   plain_save_ms     IMG_SavePNG of the same picture
// First capture target: at most 2x a later one.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SharedState.h"
#include "engine/core/Director.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/Sprite.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"
#include "menus/Setting_Playarea.h"
#include "puzzle_photo/photo_view_playarea.h"
#include "tools/headless/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 30;
constexpr float kPopTime = 0.6f;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timedFrame(runner::GameSession& session) {
    const Clock::time_point start = Clock::now();
    session.stepFrames(1);
    return msSince(start);
}

photo_view_playarea* runningPhotoScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty()
               ? dynamic_cast<photo_view_playarea*>(scene->getChildren().front())
               : nullptr;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

// Camera tap, then the capture frame: its time beyond the plain frame just before the tap.
double captureFrameMs(runner::GameSession& session, photo_view_playarea* photo) {
    const double plain = timedFrame(session);
    session.queueTouchDown(centreOf(photo->camera_button));
    session.stepFrames(1);  // the tap: ad, shutter, the capture scheduled
    session.queueTouchUp(centreOf(photo->camera_button));
    return timedFrame(session) - plain;
}

// Lets the write finish, closes the popup and leaves the scene as it was before the capture.
void closeAndSettle(runner::GameSession& session, photo_view_playarea* photo) {
    engine::render::ImageWriter::instance().deliverFinished(true);
    session.stepSeconds(kPopTime);
    photo->Cancle_popup(nullptr);
    session.stepSeconds(kPopTime);
    photo->popup_layer->removeAllChildren();  // every round's scene is the same
}

// One full draw of the screen's layer, without the three hidden controls, into `target`, and one
// copy of as many bytes as its pixels.
double floorMs(photo_view_playarea* photo, engine::RenderTexture* target, std::vector<uint8_t>& from,
               std::vector<uint8_t>& to) {
    engine::Node* hidden[] = {photo->camera_button, photo->video_menu, Setting_Playarea1};
    const Clock::time_point start = Clock::now();
    for (engine::Node* node : hidden) node->setVisible(false);
    target->begin();
    target->visitNode(photo);
    target->end();
    for (engine::Node* node : hidden) node->setVisible(true);
    std::memcpy(to.data(), from.data(), to.size());
    return msSince(start);
}

double plainSaveMs(SDL_Surface* surface, const std::string& path) {
    const Clock::time_point start = Clock::now();
    IMG_SavePNG(surface, path.c_str());
    return msSince(start);
}

void BM_PhotoCaptureFrame(benchmark::State& state) {
    const std::filesystem::path store = std::filesystem::temp_directory_path() / "velmora-photo-bench";
    std::filesystem::create_directories(store);
    runner::RunOptions options;
    options.headless = true;
    options.storeDir = store.string();
    options.hostViewScale = 1.0f;
    runner::GameSession session(options, {});
    session.startWithScene(nullptr);
    // A fresh screen in a fresh cache: whatever the first capture needs is loaded by the screen.
    engine::TextureCache::getInstance().removeAll();
    engine::Director::getInstance()->replaceScene(photo_view_playarea::createScene());
    session.stepFrames(2);
    photo_view_playarea* photo = runningPhotoScreen();
    if (!photo) {
        state.SkipWithError("the photo screen did not start");
        return;
    }
    const double first = captureFrameMs(session, photo);
    closeAndSettle(session, photo);

    engine::render::Image picture;
    const std::string saved = (store / photo_shoot::kPhotoFile).string();
    if (!engine::render::loadImage(saved, picture)) {
        state.SkipWithError("no saved photo");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.rgba.data(), picture.width, picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    engine::RenderTexture* target = engine::RenderTexture::create(picture.width, picture.height);
    if (!surface || !target) {
        state.SkipWithError("no surface or target for the comparisons");
        return;
    }
    target->retain();
    std::vector<uint8_t> from(picture.rgba), to(picture.rgba.size());
    // The pixels as the writer gets them from a capture: the target's own read-back, bottom row first.
    floorMs(photo, target, from, to);
    engine::render::TargetPixels readBack;
    if (!engine::Director::getInstance()->getOpenGLView()->renderer()->readTargetPixels(
            target->getTexture().get(), readBack)) {
        state.SkipWithError("no read-back of the target");
        return;
    }
    const engine::render::PixelView job{readBack.bytes.data(), readBack.bytes.size(), readBack.width,
                                        readBack.height,       readBack.order,        true};
    const std::string encoded = (store / "encoded.png").string();
    const std::string plainPath = (store / "plain.png").string();

    std::vector<double> captures, floors, encodes, plains;
    for (auto _ : state) {
        captures.push_back(captureFrameMs(session, photo));
        state.PauseTiming();
        closeAndSettle(session, photo);
        floors.push_back(floorMs(photo, target, from, to));
        {
            std::string error;
            const Clock::time_point start = Clock::now();
            engine::render::writePNGFile(job, encoded, error);
            encodes.push_back(msSince(start));
        }
        plains.push_back(plainSaveMs(surface, plainPath));
        state.ResumeTiming();
    }
    target->release();
    SDL_FreeSurface(surface);

    const double capture = median(captures), floor = median(floors);
    const double encode = median(encodes), plain = median(plains);
    state.counters["capture_ms"] = capture;
    state.counters["first_capture_ms"] = first;
    state.counters["floor_ms"] = floor;
    state.counters["encode_ms"] = encode;
    state.counters["plain_save_ms"] = plain;
    state.counters["capture_per_floor"] = floor > 0 ? capture / floor : 0;
    state.counters["first_per_capture"] = capture > 0 ? first / capture : 0;
    state.counters["encode_per_plain_save"] = plain > 0 ? encode / plain : 0;
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_PhotoCaptureFrame)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

}  // namespace
