// What one frame of the running scene hands to SDL, captured once and replayed with plain SDL
// calls on a software renderer of its own, as a plain SDL program would draw the same list:
// SDL_RenderCopy (SDL_RenderCopyEx when mirrored) for unrotated images, SDL_RenderGeometry for the
// rest, SDL_RenderFillRect for plain colour. Benches time the engine's renderScene beside replay().
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "bench/render_bench_scene.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlGeometry.h"

namespace bench {

namespace geometry = engine::render::sdl_geometry;

// A plain SDL software renderer over its own 768 x 1024 surface; textures made from engine images.
class PlainSdl {
  public:
    PlainSdl() {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, kOutputWidth, kOutputHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~PlainSdl() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    PlainSdl(const PlainSdl&) = delete;
    PlainSdl& operator=(const PlainSdl&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // One SDL texture per `key`, made from `image` the first time.
    SDL_Texture* texture(const void* key, const engine::render::Image& image) {
        auto it = textures_.find(key);
        if (it != textures_.end()) return it->second;
        std::vector<uint8_t> pixels = image.rgba;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
        if (s) SDL_FreeSurface(s);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_[key] = t;
        return t;
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<const void*, SDL_Texture*> textures_;
};

// Records the draw calls of one visit, split the way the engine's SDL backend splits them, and
// passes texture work through to the real renderer.
class RecordingRenderer final : public engine::render::Renderer, geometry::Sink {
  public:
    explicit RecordingRenderer(engine::render::Renderer& real) : real_(real) {}
    struct Piece {
        engine::render::Texture* texture;  // null: plain colour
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
inline engine::render::Image texturePixels(engine::render::Renderer& renderer,
                                           engine::render::Texture* texture) {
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

// The running scene's draw list, captured once, with an SDL texture for each texture it draws.
class SceneReplay {
  public:
    SceneReplay() {
        auto* director = engine::Director::getInstance();
        engine::render::Renderer& real = *director->getOpenGLView()->renderer();
        RecordingRenderer recorder(real);
        if (engine::Scene* scene = director->getRunningScene())
            scene->visit(engine::DrawContext{&recorder, director->getOpenGLView()->designToOutput()},
                         engine::AffineTransform{});
        pieces_ = std::move(recorder.pieces);
        for (const auto& piece : pieces_)
            textures_.push_back(
                piece.texture ? plain_.texture(piece.texture, texturePixels(real, piece.texture)) : nullptr);
    }
    size_t drawCalls() const { return pieces_.size(); }

    // One frame of the list through plain SDL: clear, every piece in order, flush.
    void replay() {
        SDL_Renderer* r = plain_.renderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const auto& piece = pieces_[i];
            SDL_Texture* texture = textures_[i];
            const SDL_BlendMode mode = piece.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            if (!piece.isCopy) {
                if (texture) SDL_SetTextureBlendMode(texture, mode);
                SDL_RenderGeometry(r, texture, reinterpret_cast<const SDL_Vertex*>(piece.triangles.data()),
                                   static_cast<int>(piece.triangles.size()), nullptr, 0);
                continue;
            }
            const auto& q = piece.copy;
            const SDL_Rect destination{q.destination.x, q.destination.y, q.destination.w, q.destination.h};
            if (!texture) {
                SDL_SetRenderDrawBlendMode(r, mode);
                SDL_SetRenderDrawColor(r, q.color.r, q.color.g, q.color.b, q.color.a);
                SDL_RenderFillRect(r, &destination);
                continue;
            }
            const SDL_Rect source{q.source.x, q.source.y, q.source.w, q.source.h};
            SDL_SetTextureBlendMode(texture, mode);
            SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
            SDL_SetTextureAlphaMod(texture, q.color.a);
            if (q.flipX || q.flipY) {
                const int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyEx(r, texture, &source, &destination, 0, nullptr,
                                 static_cast<SDL_RendererFlip>(flip));
            } else {
                SDL_RenderCopy(r, texture, &source, &destination);
            }
        }
        SDL_RenderFlush(r);
    }

  private:
    PlainSdl plain_;
    std::vector<RecordingRenderer::Piece> pieces_;
    std::vector<SDL_Texture*> textures_;
};

}  // namespace bench
