// One frame of the running scene drawn the way a plain SDL program written by hand draws it, on a
// software renderer of its own: SDL_RenderCopy for upright sprites, SDL_RenderCopyEx for turned or
// flipped ones (each unturned copy first cut to the output), SDL_RenderGeometry only for particle
// batches and skewed sprites, SDL_RenderFillRect for plain colour. Its textures are made from what
// the engine was given (the image file, the encoded bytes, the pixels, the text and font) with
// IMG_Load, TTF_RenderUTF8_Blended and SDL_CreateTextureFromSurface, so they hold the source pixels
// as loaded. Benches time the engine's renderScene beside replay().
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/render_bench_scene.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/render/Renderer.h"

namespace bench {

// How the engine made a texture, so a plain program can make its own from the same source.
struct TextureSource {
    enum class Kind { File, Encoded, Pixels, Text, Target };
    Kind kind = Kind::File;
    std::string path;              // File: the image; Text: the font
    std::vector<uint8_t> encoded;  // Encoded: the file's bytes
    engine::render::Image pixels;  // Pixels; Target: read back when the frame is captured
    int pointSize = 0;             // Text
    std::string text;
    engine::Color3B color;
};

// A renderer in front of the real one that remembers each texture's source and, while recording,
// keeps the draw calls instead of drawing them. Everything else passes through.
class SourceKeepingRenderer final : public engine::render::Renderer {
  public:
    explicit SourceKeepingRenderer(std::unique_ptr<engine::render::Renderer> real) : real_(std::move(real)) {}

    struct DrawCall {
        engine::render::Texture* texture;
        engine::render::BlendMode blend;
        std::vector<engine::render::Vertex> vertices;
        std::vector<int> indices;
    };

    void startRecording() {
        recording_ = true;
        calls_.clear();
    }
    std::vector<DrawCall> stopRecording() {
        recording_ = false;
        return std::move(calls_);
    }
    // The source of a live texture made through this renderer, or null.
    const TextureSource* sourceOf(const engine::render::Texture* texture) const {
        auto it = sources_.find(texture);
        return it != sources_.end() && it->second.first.lock().get() == texture ? &it->second.second
                                                                                : nullptr;
    }
    engine::render::Renderer& real() { return *real_; }

    engine::render::TexturePtr loadTexture(const std::string& path) override {
        TextureSource source;
        source.path = path;
        return kept(real_->loadTexture(path), std::move(source));
    }
    engine::render::TexturePtr loadTextureFromMemory(const uint8_t* data, size_t size,
                                                     const std::string& name) override {
        TextureSource source;
        source.kind = TextureSource::Kind::Encoded;
        if (data) source.encoded.assign(data, data + size);
        return kept(real_->loadTextureFromMemory(data, size, name), std::move(source));
    }
    engine::render::TexturePtr createTextureFromImage(const engine::render::Image& image) override {
        TextureSource source;
        source.kind = TextureSource::Kind::Pixels;
        source.pixels = image;
        return kept(real_->createTextureFromImage(image), std::move(source));
    }
    engine::render::TexturePtr createTextTexture(const std::string& font, int pointSize,
                                                 const std::string& text, engine::Color3B color) override {
        TextureSource source{TextureSource::Kind::Text, font, {}, {}, pointSize, text, color};
        return kept(real_->createTextTexture(font, pointSize, text, color), std::move(source));
    }
    engine::render::TexturePtr createTargetTexture(int width, int height) override {
        TextureSource source;
        source.kind = TextureSource::Kind::Target;
        return kept(real_->createTargetTexture(width, height), std::move(source));
    }
    engine::Size outputSize() const override { return real_->outputSize(); }
    void setTarget(engine::render::Texture* target) override { real_->setTarget(target); }
    void clear(engine::Color4B color) override { real_->clear(color); }
    void drawTriangles(engine::render::Texture* texture, const engine::render::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount,
                       engine::render::BlendMode blend) override {
        if (!recording_) {
            real_->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
            return;
        }
        if (!vertices || vertexCount <= 0) return;
        DrawCall call{texture, blend, {vertices, vertices + vertexCount}, {}};
        if (indices && indexCount > 0) call.indices.assign(indices, indices + indexCount);
        calls_.push_back(std::move(call));
    }
    bool readPixels(engine::render::Texture* target, engine::render::Image& out) override {
        return real_->readPixels(target, out);
    }
    void present() override { real_->present(); }

  private:
    engine::render::TexturePtr kept(engine::render::TexturePtr texture, TextureSource source) {
        if (!texture) return texture;
        if (++made_ % kPruneEvery == 0)
            for (auto it = sources_.begin(); it != sources_.end();)
                it = it->second.first.expired() ? sources_.erase(it) : std::next(it);
        sources_[texture.get()] = {texture, std::move(source)};
        return texture;
    }

    static constexpr int kPruneEvery = 256;  // textures made between sweeps of the freed ones
    std::unique_ptr<engine::render::Renderer> real_;
    std::map<const engine::render::Texture*, std::pair<std::weak_ptr<engine::render::Texture>, TextureSource>>
        sources_;
    int made_ = 0;
    bool recording_ = false;
    std::vector<DrawCall> calls_;
};

// Makes the director's view draw through a SourceKeepingRenderer (over the headless renderer)
// unless it already does; call before anything loads a texture. The view lives for the run.
inline void keepTextureSources() {
    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (view && dynamic_cast<SourceKeepingRenderer*>(view->renderer())) return;
    director->setOpenGLView(new engine::GLView(std::make_unique<SourceKeepingRenderer>(
        engine::render::createHeadlessRenderer(kOutputWidth, kOutputHeight))));
}

// A plain SDL software renderer over its own 768 x 1024 surface, with textures made as a plain
// program makes them.
class PlainSdl {
  public:
    PlainSdl() {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, kOutputWidth, kOutputHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~PlainSdl() {
        for (auto& [key, texture] : textures_)
            if (texture) SDL_DestroyTexture(texture);
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (ttfStarted_) TTF_Quit();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    PlainSdl(const PlainSdl&) = delete;
    PlainSdl& operator=(const PlainSdl&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* output() const { return surface_; }

    // One SDL texture per `key`, made from `image` (RGBA) the first time.
    SDL_Texture* texture(const void* key, const engine::render::Image& image) {
        auto it = textures_.find(key);
        if (it != textures_.end()) return it->second;
        return textures_[key] = fromSurface(imageSurface(image));
    }
    // The same from a texture's source; null when it cannot be made.
    SDL_Texture* texture(const void* key, const TextureSource& source) {
        auto it = textures_.find(key);
        if (it != textures_.end()) return it->second;
        SDL_Surface* surface = nullptr;
        switch (source.kind) {
            case TextureSource::Kind::File:
                surface = IMG_Load(source.path.c_str());
                break;
            case TextureSource::Kind::Encoded:
                surface = IMG_Load_RW(
                    SDL_RWFromConstMem(source.encoded.data(), static_cast<int>(source.encoded.size())), 1);
                break;
            case TextureSource::Kind::Pixels:
            case TextureSource::Kind::Target:
                surface = imageSurface(source.pixels);
                break;
            case TextureSource::Kind::Text:
                if (TTF_Font* font = openFont(source.path, source.pointSize))
                    surface = TTF_RenderUTF8_Blended(font, source.text.c_str(),
                                                     {source.color.r, source.color.g, source.color.b, 255});
                break;
        }
        return textures_[key] = fromSurface(surface);
    }

  private:
    static SDL_Surface* imageSurface(const engine::render::Image& image) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        for (int y = 0; y < image.height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                        image.rgba.data() + static_cast<size_t>(y) * image.width * 4,
                        static_cast<size_t>(image.width) * 4);
        return s;
    }
    SDL_Texture* fromSurface(SDL_Surface* surface) {
        if (!surface) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        return t;
    }
    TTF_Font* openFont(const std::string& path, int pointSize) {
        if (!ttfStarted_) ttfStarted_ = TTF_Init() == 0;
        const std::string key = path + '#' + std::to_string(pointSize);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        return fonts_[key] = ttfStarted_ ? TTF_OpenFont(path.c_str(), pointSize) : nullptr;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<const void*, SDL_Texture*> textures_;
    std::map<std::string, TTF_Font*> fonts_;
    bool ttfStarted_ = false;
};

// The running scene's draw calls, captured once and turned into the calls a person would write.
class SceneReplay {
  public:
    SceneReplay() {
        auto* director = engine::Director::getInstance();
        auto* keeper = dynamic_cast<SourceKeepingRenderer*>(director->getOpenGLView()->renderer());
        engine::Scene* scene = director->getRunningScene();
        if (!keeper || !scene) {
            complete_ = false;
            return;
        }
        keeper->startRecording();
        scene->visit(engine::DrawContext{keeper, director->getOpenGLView()->designToOutput()},
                     engine::AffineTransform{});
        for (const auto& call : keeper->stopRecording()) {
            SDL_Texture* texture = nullptr;
            if (call.texture) {
                const TextureSource* source = keeper->sourceOf(call.texture);
                if (source && source->kind == TextureSource::Kind::Target) {
                    TextureSource read = *source;  // a target holds what was drawn into it
                    keeper->real().readPixels(call.texture, read.pixels);
                    texture = plain_.texture(call.texture, read);
                } else if (source) {
                    texture = plain_.texture(call.texture, *source);
                }
                if (!texture) {
                    complete_ = false;
                    continue;
                }
            }
            add(call, texture);
        }
    }
    // False when a drawn texture's source was unknown or could not be loaded again.
    bool complete() const { return complete_; }
    size_t drawCalls() const { return draws_.size(); }
    // What the last replay() drew.
    engine::render::Image picture() const {
        SDL_Surface* out = plain_.output();
        engine::render::Image image{out->w, out->h,
                                    std::vector<uint8_t>(static_cast<size_t>(out->w) * out->h * 4)};
        SDL_ConvertPixels(out->w, out->h, out->format->format, out->pixels, out->pitch,
                          SDL_PIXELFORMAT_RGBA32, image.rgba.data(), out->w * 4);
        return image;
    }

    // One frame through plain SDL: clear, every call in order, flush.
    void replay() {
        SDL_Renderer* r = plain_.renderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Draw& d : draws_) {
            if (d.texture) {
                SDL_SetTextureBlendMode(d.texture, d.blend);
                SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
                SDL_SetTextureAlphaMod(d.texture, d.color.a);
            } else {
                SDL_SetRenderDrawBlendMode(r, d.blend);
                SDL_SetRenderDrawColor(r, d.color.r, d.color.g, d.color.b, d.color.a);
            }
            SDL_Rect source = d.source, destination = d.destination;
            switch (d.kind) {
                case Draw::Kind::Copy:
                    if (visiblePart(source, destination, SDL_FLIP_NONE))
                        SDL_RenderCopy(r, d.texture, &source, &destination);
                    break;
                case Draw::Kind::CopyEx:
                    // A turned copy is left whole: its visible part is no rectangle of the source.
                    if (d.angle != 0 || visiblePart(source, destination, d.flip))
                        SDL_RenderCopyEx(r, d.texture, &source, &destination, d.angle, nullptr, d.flip);
                    break;
                case Draw::Kind::Fill:
                    SDL_RenderFillRect(r, &d.destination);
                    break;
                case Draw::Kind::Geometry:
                    SDL_RenderGeometry(r, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                                       d.indices.empty() ? nullptr : d.indices.data(),
                                       static_cast<int>(d.indices.size()));
                    break;
            }
        }
        SDL_RenderFlush(r);
    }

  private:
    // Cuts an upright copy to the part that lands on the output, the source in proportion (from its
    // other end along a flipped axis), as a careful program does before the copy: SDL's software
    // renderer scales a copy that reaches past its output through a scratch surface of the copy's
    // whole size. False when none of it shows.
    bool visiblePart(SDL_Rect& source, SDL_Rect& destination, SDL_RendererFlip flip) const {
        SDL_Rect seen;
        if (!SDL_IntersectRect(&destination, &output_, &seen)) return false;
        if (SDL_RectEquals(&seen, &destination)) return true;
        const double perPixelX = static_cast<double>(source.w) / destination.w;
        const double perPixelY = static_cast<double>(source.h) / destination.h;
        double left = (seen.x - destination.x) * perPixelX;
        double right = (destination.x + destination.w - seen.x - seen.w) * perPixelX;
        double top = (seen.y - destination.y) * perPixelY;
        double bottom = (destination.y + destination.h - seen.y - seen.h) * perPixelY;
        if (flip & SDL_FLIP_HORIZONTAL) std::swap(left, right);
        if (flip & SDL_FLIP_VERTICAL) std::swap(top, bottom);
        // At least one texel stays, inside the source.
        const auto cut = [](int& start, int& length, double low, double high) {
            const int end = start + length;
            const int from = std::min(start + static_cast<int>(std::lround(low)), end - 1);
            length = std::max(1, end - static_cast<int>(std::lround(high)) - from);
            start = from;
        };
        cut(source.x, source.w, left, right);
        cut(source.y, source.h, top, bottom);
        destination = seen;
        return true;
    }

    struct Draw {
        enum class Kind { Copy, CopyEx, Fill, Geometry };
        Kind kind = Kind::Geometry;
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color color{255, 255, 255, 255};
        SDL_Rect source{};
        SDL_Rect destination{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    // A sprite's quad (corners at its node's (0, 0), (w, 0), (w, h), (0, h)) becomes a copy, turned
    // and flipped as the node is; anything else, a sprite skewed by its parents included, becomes
    // geometry.
    void add(const SourceKeepingRenderer::DrawCall& call, SDL_Texture* texture) {
        Draw d;
        d.texture = texture;
        d.blend = call.blend == engine::render::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (!sprite(call, d)) {
            d.kind = Draw::Kind::Geometry;
            for (const auto& v : call.vertices)
                d.vertices.push_back({{v.position.x, v.position.y},
                                      {v.color.r, v.color.g, v.color.b, v.color.a},
                                      {v.texCoord.x, v.texCoord.y}});
            d.indices = call.indices;
        }
        draws_.push_back(std::move(d));
    }

    static bool sprite(const SourceKeepingRenderer::DrawCall& call, Draw& d) {
        const auto& v = call.vertices;
        if (v.size() != 4 || call.indices != std::vector<int>{0, 1, 2, 0, 2, 3}) return false;
        for (const auto& corner : v)
            if (std::memcmp(&corner.color, &v[0].color, sizeof corner.color) != 0) return false;
        const engine::Vec2 xAxis = v[1].position - v[0].position;  // the node's x axis on the output
        const engine::Vec2 yAxis = v[3].position - v[0].position;  // its y axis (up in node space)
        const float w = std::hypot(xAxis.x, xAxis.y), h = std::hypot(yAxis.x, yAxis.y);
        if (w <= 0 || h <= 0 || std::abs(xAxis.x * yAxis.x + xAxis.y * yAxis.y) > 0.5f * std::min(w, h))
            return false;  // skewed
        d.color = {v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
        // Whole pixels, as SDL_Rect takes them: the size rounded, the centre kept.
        const engine::Vec2 centre = (v[0].position + v[2].position) * 0.5f;
        d.destination.w = static_cast<int>(std::lround(w));
        d.destination.h = static_cast<int>(std::lround(h));
        d.destination.x = static_cast<int>(std::lround(centre.x - d.destination.w / 2.0f));
        d.destination.y = static_cast<int>(std::lround(centre.y - d.destination.h / 2.0f));
        if (!d.texture) {
            if (xAxis.y != 0 || yAxis.x != 0) return false;
            d.kind = Draw::Kind::Fill;
            return true;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(d.texture, nullptr, nullptr, &tw, &th);
        const float u0 = v[0].texCoord.x, u1 = v[1].texCoord.x, vTop = v[3].texCoord.y,
                    vBottom = v[0].texCoord.y;
        d.source = {static_cast<int>(std::lround(std::min(u0, u1) * tw)),
                    static_cast<int>(std::lround(std::min(vTop, vBottom) * th)), 0, 0};
        d.source.w = static_cast<int>(std::lround(std::max(u0, u1) * tw)) - d.source.x;
        d.source.h = static_cast<int>(std::lround(std::max(vTop, vBottom) * th)) - d.source.y;
        // Node space runs up, the output down: an unmirrored node's y axis turns counter-clockwise
        // from its x axis on the output.
        const bool mirrored = xAxis.x * yAxis.y - xAxis.y * yAxis.x > 0;
        int flip =
            (u0 > u1 ? SDL_FLIP_HORIZONTAL : 0) | ((vTop > vBottom) != mirrored ? SDL_FLIP_VERTICAL : 0);
        d.angle = std::atan2(xAxis.y, xAxis.x) * 180.0 / M_PI;
        if (flip == (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)) {  // both flips: half a turn
            flip = 0;
            d.angle += 180;
        }
        d.flip = static_cast<SDL_RendererFlip>(flip);
        d.kind = d.angle == 0 && flip == 0 ? Draw::Kind::Copy : Draw::Kind::CopyEx;
        return true;
    }

    PlainSdl plain_;
    const SDL_Rect output_{0, 0, kOutputWidth, kOutputHeight};
    std::vector<Draw> draws_;
    bool complete_ = true;
};

}  // namespace bench
