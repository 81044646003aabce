// SDL_Renderer backend of the drawing interface: a window renderer (accelerated, or software as a
// fallback) and a headless software renderer on an offscreen surface. Decoded images stay CPU-side
// until their first draw, so headless runs that only need image sizes never upload anything.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlGeometry.h"

namespace engine::render {
namespace {

// Every SDL renderer supports this layout; the software one blends it fastest.
constexpr Uint32 kTexturePixelFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr int kBytesPerPixel = 4;
constexpr int kIndexSize = sizeof(int);
using Rgba = std::array<uint8_t, kBytesPerPixel>;

// The planned triangles go to SDL_RenderGeometryRaw as they are.
static_assert(sizeof(Color4B) == sizeof(SDL_Color), "Color4B must match SDL_Color");
static_assert(offsetof(Color4B, r) == offsetof(SDL_Color, r) &&
                  offsetof(Color4B, a) == offsetof(SDL_Color, a),
              "Color4B must match SDL_Color");
static_assert(sizeof(Vec2) == 2 * sizeof(float), "Vec2 must be two packed floats");

// Shared with the textures so they know whether their SDL_Renderer (which frees all its textures
// when destroyed) is still alive.
struct RendererHandle {
    SDL_Renderer* renderer = nullptr;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    // Images with alpha in another layout are converted to this one before upload; unknown: none.
    Uint32 nativeFormat = SDL_PIXELFORMAT_UNKNOWN;
};

// The one colour of a 32-bit image with 8-bit channels every pixel of which is alike; none for any
// other image (a colour-keyed one included: its key shows as transparent).
std::optional<Color4B> findOneColour(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (SDL_PIXELTYPE(format->format) != SDL_PIXELTYPE_PACKED32 ||
        SDL_PIXELLAYOUT(format->format) != SDL_PACKEDLAYOUT_8888 || SDL_HasColorKey(surface) ||
        surface->w <= 0 || surface->h <= 0)
        return std::nullopt;
    const Uint32 channels = format->Rmask | format->Gmask | format->Bmask | format->Amask;
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    const Uint32 first = *reinterpret_cast<const Uint32*>(pixels) & channels;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(pixels + static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & channels) != first) return std::nullopt;
    }
    Color4B colour;
    SDL_GetRGBA(first, format, &colour.r, &colour.g, &colour.b, &colour.a);
    return colour;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class SdlTexture final : public Texture {
  public:
    // A texture decoded to a surface; the SDL_Texture is made on first use.
    SdlTexture(std::weak_ptr<RendererHandle> owner, SurfacePtr surface, std::string name)
        : owner_(std::move(owner)),
          surface_(std::move(surface)),
          name_(std::move(name)),
          width_(surface_->w),
          height_(surface_->h) {}
    // A render target, or an empty texture (width 0) when `texture` is null.
    SdlTexture(std::weak_ptr<RendererHandle> owner, SDL_Texture* texture, int width, int height,
               bool isTarget)
        : owner_(std::move(owner)), texture_(texture), width_(width), height_(height), isTarget_(isTarget) {}

    ~SdlTexture() override {
        // Once the renderer is gone SDL has already freed the texture.
        if (texture_ && !owner_.expired()) SDL_DestroyTexture(texture_);
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool isTarget() const { return isTarget_; }
    // The colour of the uploaded image when it has one throughout; none before the upload and for
    // targets.
    std::optional<Color4B> oneColour() const { return oneColour_; }

    // The GPU-side texture, uploaded now if needed; null when there is nothing to draw.
    SDL_Texture* sdlTexture() {
        if (texture_ || !surface_) return texture_;
        auto owner = owner_.lock();
        if (!owner) return nullptr;
        convertToNative(owner->nativeFormat);
        oneColour_ = findOneColour(surface_.get());
        texture_ = SDL_CreateTextureFromSurface(owner->renderer, surface_.get());
        if (!texture_) {
            logError("cannot create texture for \"%s\": %s", name_.c_str(), SDL_GetError());
        } else {
            SDL_SetTextureScaleMode(texture_, owner->scaleMode);
        }
        // Either way the pixels are no longer needed: a failed upload is reported once, not per frame.
        surface_.reset();
        return texture_;
    }

  private:
    // SDL keeps a surface's own layout when the renderer takes it; the software renderer then
    // swaps bytes on every blended pixel it draws. Opaque layouts are left alone (they copy fast).
    void convertToNative(Uint32 format) {
        const SDL_PixelFormat* own = surface_->format;
        if (format == SDL_PIXELFORMAT_UNKNOWN || own->format == format ||
            own->BytesPerPixel != kBytesPerPixel || !own->Amask)
            return;
        // On failure the image is uploaded as it is.
        if (SurfacePtr converted{SDL_ConvertSurfaceFormat(surface_.get(), format, 0)})
            surface_ = std::move(converted);
    }

    std::weak_ptr<RendererHandle> owner_;
    SurfacePtr surface_;
    std::string name_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool isTarget_ = false;
    std::optional<Color4B> oneColour_;
};

SdlTexture* asSdl(Texture* texture) {
    return static_cast<SdlTexture*>(texture);
}

class SdlRenderer final : public Renderer {
  public:
    // Takes ownership of all three; `window` or `surface` may be null.
    SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, SDL_ScaleMode scaleMode)
        : window_(window), surface_(surface), handle_(std::make_shared<RendererHandle>()) {
        handle_->renderer = renderer;
        handle_->scaleMode = scaleMode;
        handle_->nativeFormat = nativeTextureFormat();
        SDL_RendererInfo info;
        softwareRotation_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        fillsStretchedColour_ = softwareRotation_ && scaleMode == SDL_ScaleModeNearest;
    }

    ~SdlRenderer() override {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (ttfStarted_) TTF_Quit();
        SDL_Renderer* renderer = handle_->renderer;
        handle_.reset();  // textures still held elsewhere must not free theirs after this
        SDL_DestroyRenderer(renderer);
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
    }

    TexturePtr loadTexture(const std::string& path) override {
        SurfacePtr surface(IMG_Load(path.c_str()));
        if (!surface) {
            logError("cannot load image \"%s\": %s", path.c_str(), IMG_GetError());
            return nullptr;
        }
        return fromSurface(std::move(surface), path);
    }

    TexturePtr loadTextureFromMemory(const uint8_t* data, size_t size, const std::string& name) override {
        SDL_RWops* stream = data && size > 0 ? SDL_RWFromConstMem(data, static_cast<int>(size)) : nullptr;
        if (!stream) {
            logError("cannot load image \"%s\": no data", name.c_str());
            return nullptr;
        }
        SurfacePtr surface(IMG_Load_RW(stream, /*freesrc=*/1));
        if (!surface) {
            logError("cannot load image \"%s\": %s", name.c_str(), IMG_GetError());
            return nullptr;
        }
        return fromSurface(std::move(surface), name);
    }

    TexturePtr createTextureFromImage(const Image& image) override {
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() != static_cast<size_t>(image.width) * image.height * kBytesPerPixel) {
            logError("cannot create texture from a %dx%d image with %zu bytes", image.width, image.height,
                     image.rgba.size());
            return nullptr;
        }
        SurfacePtr surface(
            SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
        if (!surface) {
            logError("cannot create texture from image: %s", SDL_GetError());
            return nullptr;
        }
        const size_t rowBytes = static_cast<size_t>(image.width) * kBytesPerPixel;
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                        image.rgba.data() + y * rowBytes, rowBytes);
        }
        return fromSurface(std::move(surface), "image");
    }

    TexturePtr createTextTexture(const std::string& fontPath, int pointSize, const std::string& text,
                                 Color3B color) override {
        TTF_Font* font = openFont(fontPath, pointSize);
        if (!font) return nullptr;
        if (text.empty()) {
            // SDL_ttf refuses empty text; an empty label still has the line's height.
            return std::make_shared<SdlTexture>(handle_, nullptr, 0, TTF_FontHeight(font), false);
        }
        // Blended output is the glyph coverage in alpha over the given colour, the same as white
        // glyphs tinted by it.
        SDL_Color fill{color.r, color.g, color.b, SDL_ALPHA_OPAQUE};
        SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), fill));
        if (!surface) {
            logError("cannot render text with font \"%s\": %s", fontPath.c_str(), TTF_GetError());
            return nullptr;
        }
        return fromSurface(std::move(surface), fontPath);
    }

    TexturePtr createTargetTexture(int width, int height) override {
        SDL_Texture* texture =
            width > 0 && height > 0
                ? SDL_CreateTexture(renderer(), kTexturePixelFormat, SDL_TEXTUREACCESS_TARGET, width, height)
                : nullptr;
        if (!texture) {
            logError("cannot create a %dx%d render target: %s", width, height,
                     width > 0 && height > 0 ? SDL_GetError() : "bad size");
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, handle_->scaleMode);
        auto result = std::make_shared<SdlTexture>(handle_, texture, width, height, true);
        SDL_Texture* previous = SDL_GetRenderTarget(renderer());
        SDL_SetRenderTarget(renderer(), texture);
        SDL_SetRenderDrawColor(renderer(), 0, 0, 0, SDL_ALPHA_TRANSPARENT);
        SDL_RenderClear(renderer());
        SDL_SetRenderTarget(renderer(), previous);
        return result;
    }

    Size outputSize() const override {
        if (target_) return {static_cast<float>(target_->width()), static_cast<float>(target_->height())};
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(handle_->renderer, &width, &height);
        return {static_cast<float>(width), static_cast<float>(height)};
    }

    void setTarget(Texture* target) override {
        SdlTexture* texture = asSdl(target);
        if (texture && !texture->isTarget()) {
            logError("setTarget: the texture is not a render target");
            return;
        }
        if (SDL_SetRenderTarget(renderer(), texture ? texture->sdlTexture() : nullptr) != 0) {
            logError("cannot set render target: %s", SDL_GetError());
            return;
        }
        target_ = texture;
    }

    void clear(Color4B color) override {
        SDL_SetRenderDrawColor(renderer(), color.r, color.g, color.b, color.a);
        SDL_RenderClear(renderer());
    }

    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override {
        if (!vertices || vertexCount <= 0) return;
        const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_Texture* sdlTexture = nullptr;
        int textureWidth = 0, textureHeight = 0;
        if (texture) {
            sdlTexture = asSdl(texture)->sdlTexture();
            if (!sdlTexture) return;  // empty text or a failed upload: nothing to show
            textureWidth = texture->width();
            textureHeight = texture->height();
        } else if (blend == BlendMode::Additive) {
            // SDL's software renderer fills untextured opaque triangles without blending, so
            // additive colour goes through a white texel instead.
            sdlTexture = whiteTexel();
            if (!sdlTexture) return;
            textureWidth = textureHeight = 1;
        }
        if (sdlTexture) SDL_SetTextureBlendMode(sdlTexture, mode);
        SDL_SetRenderDrawBlendMode(renderer(), mode);
        DrawSink sink(*this, sdlTexture, blend,
                      texture && fillsStretchedColour_ ? asSdl(texture)->oneColour() : std::nullopt);
        sdl_geometry::plan(vertices, vertexCount, indices, indexCount, outputSize(), textureWidth,
                           textureHeight, sink);
    }

    bool readPixels(Texture* target, Image& out) override {
        Image image;
        if (!readBack(target, SDL_PIXELFORMAT_RGBA32, image.rgba, image.width, image.height)) return false;
        out = std::move(image);
        return true;
    }

    bool readTargetPixels(Texture* target, TargetPixels& out) override {
        // The target's own layout is a plain copy; any other is converted to RGBA.
        Uint32 format = 0;
        SdlTexture* texture = asSdl(target);
        if (texture && texture->isTarget() && texture->sdlTexture())
            SDL_QueryTexture(texture->sdlTexture(), &format, nullptr, nullptr, nullptr);
        const bool bgra = format == SDL_PIXELFORMAT_BGRA32;
        if (!texture || !readBack(texture, bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32, out.bytes,
                                  out.width, out.height))
            return false;
        out.order = bgra ? ChannelOrder::BGRA : ChannelOrder::RGBA;
        return true;
    }

    void prepareTexture(Texture* texture) override {
        if (texture) asSdl(texture)->sdlTexture();
    }

    void present() override {
        if (window_) {
            SDL_RenderPresent(renderer());
        } else {
            SDL_RenderFlush(renderer());
        }
    }

  private:
    SDL_Renderer* renderer() const { return handle_->renderer; }

    // The software renderer blends textures of its output's layout fastest (most of the game's
    // images draw 5 to 12% faster); accelerated ones convert on upload themselves.
    Uint32 nativeTextureFormat() const {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer(), &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
            return SDL_PIXELFORMAT_UNKNOWN;
        const Uint32 output = surface_ ? surface_->format->format : SDL_GetWindowPixelFormat(window_);
        const bool sameLayout = output == kTexturePixelFormat || output == SDL_PIXELFORMAT_RGB888;
        return sameLayout ? kTexturePixelFormat : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    }

    // Receives the planned pieces of one draw call and hands each to SDL.
    class DrawSink final : public sdl_geometry::Sink {
      public:
        // `oneColour`: the texture's, when it has one and copies of it may be filled with it.
        DrawSink(SdlRenderer& owner, SDL_Texture* texture, BlendMode blend, std::optional<Color4B> oneColour)
            : owner_(owner), texture_(texture), blend_(blend), oneColour_(oneColour) {}

        void copy(const sdl_geometry::QuadCopy& quad) override {
            const SDL_Rect destination{quad.destination.x, quad.destination.y, quad.destination.w,
                                       quad.destination.h};
            int result = 0;
            if (!texture_ || fillsAsColour(quad)) {
                const auto tinted = [](uint8_t texel, uint8_t tint) {
                    return static_cast<uint8_t>(texel * tint / 255);  // SDL's modulation
                };
                const Color4B fill =
                    texture_
                        ? Color4B{tinted(oneColour_->r, quad.color.r), tinted(oneColour_->g, quad.color.g),
                                  tinted(oneColour_->b, quad.color.b), tinted(oneColour_->a, quad.color.a)}
                        : quad.color;
                SDL_SetRenderDrawColor(owner_.renderer(), fill.r, fill.g, fill.b, fill.a);
                result = SDL_RenderFillRect(owner_.renderer(), &destination);
            } else {
                const SDL_Rect source{quad.source.x, quad.source.y, quad.source.w, quad.source.h};
                SDL_SetTextureColorMod(texture_, quad.color.r, quad.color.g, quad.color.b);
                SDL_SetTextureAlphaMod(texture_, quad.color.a);
                const int flip =
                    (quad.flipX ? SDL_FLIP_HORIZONTAL : 0) | (quad.flipY ? SDL_FLIP_VERTICAL : 0);
                // Turned about the destination's centre (SDL's default centre).
                result = flip || quad.angle != 0
                             ? SDL_RenderCopyEx(owner_.renderer(), texture_, &source, &destination,
                                                quad.angle, nullptr, static_cast<SDL_RendererFlip>(flip))
                             : SDL_RenderCopy(owner_.renderer(), texture_, &source, &destination);
                // Triangles carry their colour in their vertices.
                SDL_SetTextureColorMod(texture_, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture_, 255);
            }
            if (result != 0) owner_.reportDrawError();
        }

        void triangles(const std::vector<Vertex>& vertices) override {
            const auto* base = reinterpret_cast<const uint8_t*>(vertices.data());
            const auto* positions = reinterpret_cast<const float*>(base + offsetof(Vertex, position));
            const auto* colors = reinterpret_cast<const SDL_Color*>(base + offsetof(Vertex, color));
            const auto* texCoords =
                texture_ ? reinterpret_cast<const float*>(base + offsetof(Vertex, texCoord)) : nullptr;
            if (SDL_RenderGeometryRaw(owner_.renderer(), texture_, positions, sizeof(Vertex), colors,
                                      sizeof(Vertex), texCoords, sizeof(Vertex),
                                      static_cast<int>(vertices.size()), nullptr, 0, kIndexSize) != 0)
                owner_.reportDrawError();
        }

        // SDL 2's software rotation (any angle but a right one) shows the image turned about a point
        // half a pixel up and left of the centre, so it lands that offset, turned, down and right.
        Vec2 turnedCopyOffset(double angle) const override {
            if (!owner_.softwareRotation_ || std::fmod(angle, 90.0) == 0) return {};
            const double radians = angle * (M_PI / 180.0);
            const double c = std::cos(radians) * 0.5, s = std::sin(radians) * 0.5;
            return {static_cast<float>(c - s), static_cast<float>(s + c)};
        }

        // Tinted or faded, SDL's software blit leaves its fast path and an alpha-blended turned copy
        // is no faster than the rasteriser (an additive one still is).
        bool turnedCopyPays(float area, Color4B color) const override {
            const bool plain = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
            if (owner_.softwareRotation_ && blend_ == BlendMode::Alpha && !plain) return false;
            return Sink::turnedCopyPays(area, color);
        }

      private:
        // SDL's software renderer stretches an unflipped upright copy that stays inside its output
        // with the same per-pixel blend arithmetic as a blended fill, which reads no texels (about
        // 2.5 times faster): a one-colour texture stretched so is filled instead, to the same
        // pixels. Flipped or unstretched copies, and copies reaching past the output, go through
        // blitters that round differently (some by a scratch surface), so they stay copies.
        bool fillsAsColour(const sdl_geometry::QuadCopy& quad) const {
            const sdl_geometry::PixelRect& d = quad.destination;
            const Size output = owner_.outputSize();
            const bool stretched = quad.source.w != d.w || quad.source.h != d.h;
            const bool inside =
                d.x >= 0 && d.y >= 0 && d.x + d.w <= output.width && d.y + d.h <= output.height;
            const bool upright = quad.angle == 0 && !quad.flipX && !quad.flipY;
            return oneColour_ && upright && stretched && inside;
        }

        SdlRenderer& owner_;
        SDL_Texture* texture_;
        BlendMode blend_;
        std::optional<Color4B> oneColour_;
    };

    void reportDrawError() {
        // Logged once: the same bad call usually repeats every frame.
        if (geometryErrorReported_) return;
        logError("cannot draw triangles: %s", SDL_GetError());
        geometryErrorReported_ = true;
    }

    // Reads a target (or the output, for null) into `bytes` in `format`; a buffer of the right size
    // is reused as it is.
    bool readBack(Texture* target, Uint32 format, std::vector<uint8_t>& bytes, int& width, int& height) {
        SdlTexture* texture = asSdl(target);
        if (texture && !texture->isTarget()) {
            logError("readPixels: the texture is not a render target");
            return false;
        }
        // Null means the output itself, even while a target is set.
        SdlTexture* previous = target_;
        if (texture != previous) {
            setTarget(texture);
            if (target_ != texture) return false;
        }
        const Size size = outputSize();
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        bytes.resize(static_cast<size_t>(w) * h * kBytesPerPixel);
        const int result =
            SDL_RenderReadPixels(renderer(), nullptr, format, bytes.data(), w * kBytesPerPixel);
        if (texture != previous) setTarget(previous);
        if (result != 0) {
            logError("cannot read pixels: %s", SDL_GetError());
            return false;
        }
        width = w;
        height = h;
        return true;
    }

    TexturePtr fromSurface(SurfacePtr surface, const std::string& name) {
        return std::make_shared<SdlTexture>(handle_, std::move(surface), name);
    }

    // One opaque white pixel, made on first use.
    SDL_Texture* whiteTexel() {
        if (!whiteTexel_) {
            const Rgba white = {255, 255, 255, 255};
            Image image{1, 1, std::vector<uint8_t>(white.begin(), white.end())};
            whiteTexel_ = createTextureFromImage(image);
        }
        return whiteTexel_ ? asSdl(whiteTexel_.get())->sdlTexture() : nullptr;
    }

    TTF_Font* openFont(const std::string& path, int pointSize) {
        const std::string key = path + '#' + std::to_string(pointSize);
        if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
        if (!ttfStarted_) {
            if (TTF_Init() != 0) {
                logError("cannot start the font engine: %s", TTF_GetError());
                return nullptr;
            }
            ttfStarted_ = true;
        }
        TTF_Font* font = pointSize > 0 ? TTF_OpenFont(path.c_str(), pointSize) : nullptr;
        if (!font) {
            logError("cannot open font \"%s\" at %d pt: %s", path.c_str(), pointSize,
                     pointSize > 0 ? TTF_GetError() : "bad size");
            return nullptr;
        }
        fonts_.emplace(key, font);
        return font;
    }

    SDL_Window* window_;
    SDL_Surface* surface_;
    std::shared_ptr<RendererHandle> handle_;
    SdlTexture* target_ = nullptr;
    std::map<std::string, TTF_Font*> fonts_;  // by "path#size"
    bool ttfStarted_ = false;
    bool geometryErrorReported_ = false;
    bool softwareRotation_ = false;
    bool fillsStretchedColour_ = false;  // see DrawSink::fillsAsColour
    TexturePtr whiteTexel_;
};

void applyGLAttributes(const GLContextAttrs& attrs) {
    const std::pair<SDL_GLattr, int> table[] = {
        {SDL_GL_RED_SIZE, attrs.redBits},     {SDL_GL_GREEN_SIZE, attrs.greenBits},
        {SDL_GL_BLUE_SIZE, attrs.blueBits},   {SDL_GL_ALPHA_SIZE, attrs.alphaBits},
        {SDL_GL_DEPTH_SIZE, attrs.depthBits}, {SDL_GL_STENCIL_SIZE, attrs.stencilBits},
    };
    for (const auto& [attribute, value] : table) SDL_GL_SetAttribute(attribute, value);
}

}  // namespace

std::unique_ptr<Renderer> createWindowRenderer(const WindowConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    applyGLAttributes(config.glAttrs);
    SDL_Window* window =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                         config.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        logError("cannot open a %dx%d window: %s", config.width, config.height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        log("no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer) {
        logError("cannot create a renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The window is usually smaller than the design size, so filtered scaling reads better.
    return std::make_unique<SdlRenderer>(window, nullptr, renderer, SDL_ScaleModeLinear);
}

std::unique_ptr<Renderer> createHeadlessRenderer(int width, int height) {
    SDL_Surface* surface = width > 0 && height > 0
                               ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTexturePixelFormat)
                               : nullptr;
    if (!surface) {
        logError("cannot create a %dx%d offscreen surface: %s", width, height,
                 width > 0 && height > 0 ? SDL_GetError() : "bad size");
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        logError("cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // Unfiltered sampling keeps headless output exact and repeatable.
    return std::make_unique<SdlRenderer>(nullptr, surface, renderer, SDL_ScaleModeNearest);
}

}  // namespace engine::render
