// The engine's drawing against plain SDL doing the same work the way a plain SDL program would
// (SDL_RenderCopy for unrotated images, SDL_RenderGeometry for rotated ones), both on a 768 x 1024
// software renderer. Each benchmark times both sides in the same run and prints their ratio
// ("engine_over_sdl"): the engine's target is 1.15 for sprites and 1.2 for the main menu's draw.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "bench/render_bench_scene.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlGeometry.h"
#include "tools/headless/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace geometry = engine::render::sdl_geometry;

// A plain SDL software renderer over its own surface.
struct PlainSdl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    PlainSdl() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, bench::kOutputWidth, bench::kOutputHeight, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~PlainSdl() {
        for (auto& [key, texture] : textures) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Texture* texture(const void* key, const engine::render::Image& image) {
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        auto pixels = image.rgba;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures[key] = t;
        return t;
    }
    std::map<const void*, SDL_Texture*> textures;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void reportRatio(benchmark::State& state, double engineSeconds, double sdlSeconds) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / frames * 1e3;
    state.counters["sdl_ms"] = sdlSeconds / frames * 1e3;
    state.counters["engine_over_sdl"] = sdlSeconds > 0 ? engineSeconds / sdlSeconds : 0;
}

// N sprites of the bench texture, unrotated or turned by a different angle each.
void BM_SpritesAgainstPlainSdl(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool rotated = state.range(1) != 0;
    auto* director = engine::Director::getInstance();
    director->reset();
    if (!director->getOpenGLView())
        director->setOpenGLView(new engine::GLView(
            engine::render::createHeadlessRenderer(bench::kOutputWidth, bench::kOutputHeight)));
    engine::render::Image image{bench::kQuadTextureSize, bench::kQuadTextureSize, bench::quadTexturePixels()};
    auto texture = director->getOpenGLView()->renderer()->createTextureFromImage(image);
    engine::Scene* scene = engine::Scene::create();
    const std::vector<bench::QuadPlacement> quads = bench::quadPlacements(count);
    for (size_t i = 0; i < quads.size(); ++i) {
        const bench::QuadPlacement& q = quads[i];
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(q.x + q.size / 2, bench::kOutputHeight - q.y - q.size / 2);
        sprite->setScale(q.size / bench::kQuadTextureSize);
        if (rotated) sprite->setRotation(static_cast<float>(7 + i % 80));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);

    PlainSdl plain;
    SDL_Texture* plainTexture = plain.texture(texture.get(), image);
    const int indices[] = {0, 1, 2, 0, 2, 3};
    const SDL_Color white{255, 255, 255, 255};
    double engineTime = 0, sdlTime = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        director->renderScene();
        Clock::time_point middle = Clock::now();
        SDL_SetRenderDrawColor(plain.renderer, 0, 0, 0, 255);
        SDL_RenderClear(plain.renderer);
        for (size_t i = 0; i < quads.size(); ++i) {
            const bench::QuadPlacement& q = quads[i];
            if (!rotated) {
                const SDL_Rect destination{static_cast<int>(q.x), static_cast<int>(q.y),
                                           static_cast<int>(q.size), static_cast<int>(q.size)};
                SDL_RenderCopy(plain.renderer, plainTexture, nullptr, &destination);
                continue;
            }
            const float angle = static_cast<float>(7 + i % 80) * 3.14159265f / 180;
            const float c = std::cos(angle) * q.size / 2, s = std::sin(angle) * q.size / 2;
            const float cx = q.x + q.size / 2, cy = q.y + q.size / 2;
            const SDL_Vertex v[] = {{{cx - c + s, cy - s - c}, white, {0, 0}},
                                    {{cx + c + s, cy + s - c}, white, {1, 0}},
                                    {{cx + c - s, cy + s + c}, white, {1, 1}},
                                    {{cx - c - s, cy - s + c}, white, {0, 1}}};
            SDL_RenderGeometry(plain.renderer, plainTexture, v, 4, indices, 6);
        }
        SDL_RenderFlush(plain.renderer);
        Clock::time_point end = Clock::now();
        engineTime += seconds(middle - start);
        sdlTime += seconds(end - middle);
    }
    reportRatio(state, engineTime, sdlTime);
    state.SetItemsProcessed(state.iterations() * count);
    director->reset();
}
BENCHMARK(BM_SpritesAgainstPlainSdl)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"sprites", "rotated"})
    ->Unit(benchmark::kMillisecond);

// What one frame of a screen hands to SDL, kept for replay with plain SDL calls.
class RecordingRenderer final : public engine::render::Renderer, geometry::Sink {
  public:
    explicit RecordingRenderer(engine::render::Renderer& real) : real_(real) {}
    struct Piece {
        engine::render::Texture* texture;
        bool additive;
        bool isCopy;
        geometry::QuadCopy copy;
        std::vector<engine::render::Vertex> triangles;
    };
    std::vector<Piece> pieces;

    engine::render::TexturePtr loadTexture(const std::string& p) override { return real_.loadTexture(p); }
    engine::render::TexturePtr loadTextureFromMemory(const uint8_t* d, size_t n,
                                                     const std::string& name) override {
        return real_.loadTextureFromMemory(d, n, name);
    }
    engine::render::TexturePtr createTextureFromImage(const engine::render::Image& i) override {
        return real_.createTextureFromImage(i);
    }
    engine::render::TexturePtr createTextTexture(const std::string& f, int s, const std::string& t,
                                                 engine::Color3B c) override {
        return real_.createTextTexture(f, s, t, c);
    }
    engine::render::TexturePtr createTargetTexture(int w, int h) override {
        return real_.createTargetTexture(w, h);
    }
    engine::Size outputSize() const override { return real_.outputSize(); }
    void setTarget(engine::render::Texture* t) override { real_.setTarget(t); }
    void clear(engine::Color4B c) override { real_.clear(c); }
    void drawTriangles(engine::render::Texture* texture, const engine::render::Vertex* v, int n, const int* i,
                       int k, engine::render::BlendMode blend) override {
        current_ = texture;
        additive_ = blend == engine::render::BlendMode::Additive;
        geometry::plan(v, n, i, k, outputSize(), texture ? texture->width() : 0,
                       texture ? texture->height() : 0, *this);
    }
    bool readPixels(engine::render::Texture* t, engine::render::Image& out) override {
        return real_.readPixels(t, out);
    }
    void present() override {}

  private:
    void copy(const geometry::QuadCopy& quad) override {
        pieces.push_back({current_, additive_, true, quad, {}});
    }
    void triangles(const std::vector<engine::render::Vertex>& v) override {
        pieces.push_back({current_, additive_, false, {}, v});
    }
    engine::render::Renderer& real_;
    engine::render::Texture* current_ = nullptr;
    bool additive_ = false;
};

// The pixels of an engine texture, read back through a target of its size.
engine::render::Image texturePixels(engine::render::Renderer& renderer, engine::render::Texture* texture) {
    engine::render::Image image;
    auto target = renderer.createTargetTexture(texture->width(), texture->height());
    if (!target) return image;
    renderer.setTarget(target.get());
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    const engine::render::Vertex v[] = {
        {{0, 0}, {}, {0, 0}}, {{w, 0}, {}, {1, 0}}, {{w, h}, {}, {1, 1}}, {{0, h}, {}, {0, 1}}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(texture, v, 4, indices, 6, engine::render::BlendMode::Alpha);
    renderer.readPixels(target.get(), image);
    renderer.setTarget(nullptr);
    return image;
}

// A screen as the game shows it, drawn whole by the director, against its recorded draw list
// replayed with plain SDL calls: the main menu (12 s after launch), or the activity map, the busiest
// screen built so far (Play tapped, its transition over).
void BM_ScreenAgainstPlainSdl(benchmark::State& state) {
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    const char* store = mkdtemp(pattern);
    runner::RunOptions options;
    options.headless = true;
    options.storeDir = store ? store : "";
    {
        runner::GameSession session(options, nullptr);
        if (!session.launch()) {
            state.SkipWithError("the game did not launch");
            return;
        }
        session.stepSeconds(12.0);
        if (state.range(0) == 1) {
            session.tap({550, 607});  // Play
            session.stepSeconds(3.0);
        }
        auto* director = engine::Director::getInstance();
        engine::render::Renderer& real = *director->getOpenGLView()->renderer();
        RecordingRenderer recorder(real);
        director->getRunningScene()->visit(
            engine::DrawContext{&recorder, director->getOpenGLView()->designToOutput()},
            engine::AffineTransform{});

        PlainSdl plain;
        std::vector<SDL_Texture*> plainTextures;
        for (const auto& piece : recorder.pieces)
            plainTextures.push_back(
                piece.texture ? plain.texture(piece.texture, texturePixels(real, piece.texture)) : nullptr);
        double engineTime = 0, sdlTime = 0;
        for (auto _ : state) {
            Clock::time_point start = Clock::now();
            director->renderScene();
            Clock::time_point middle = Clock::now();
            SDL_SetRenderDrawColor(plain.renderer, 0, 0, 0, 255);
            SDL_RenderClear(plain.renderer);
            for (size_t i = 0; i < recorder.pieces.size(); ++i) {
                const auto& piece = recorder.pieces[i];
                SDL_Texture* texture = plainTextures[i];
                const SDL_BlendMode mode = piece.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
                if (!piece.isCopy) {
                    if (texture) SDL_SetTextureBlendMode(texture, mode);
                    SDL_RenderGeometry(plain.renderer, texture,
                                       reinterpret_cast<const SDL_Vertex*>(piece.triangles.data()),
                                       static_cast<int>(piece.triangles.size()), nullptr, 0);
                    continue;
                }
                const auto& q = piece.copy;
                const SDL_Rect destination{q.destination.x, q.destination.y, q.destination.w,
                                           q.destination.h};
                if (!texture) {
                    SDL_SetRenderDrawBlendMode(plain.renderer, mode);
                    SDL_SetRenderDrawColor(plain.renderer, q.color.r, q.color.g, q.color.b, q.color.a);
                    SDL_RenderFillRect(plain.renderer, &destination);
                    continue;
                }
                const SDL_Rect source{q.source.x, q.source.y, q.source.w, q.source.h};
                SDL_SetTextureBlendMode(texture, mode);
                SDL_SetTextureAlphaMod(texture, q.color.a);
                SDL_RenderCopy(plain.renderer, texture, &source, &destination);
            }
            SDL_RenderFlush(plain.renderer);
            Clock::time_point end = Clock::now();
            engineTime += seconds(middle - start);
            sdlTime += seconds(end - middle);
        }
        reportRatio(state, engineTime, sdlTime);
        state.counters["draw_calls"] = static_cast<double>(recorder.pieces.size());
    }
    if (store) std::filesystem::remove_all(store);
}
BENCHMARK(BM_ScreenAgainstPlainSdl)->Arg(0)->Arg(1)->ArgName("map")->Unit(benchmark::kMillisecond);

}  // namespace
