// Portable drawing interface: textures, textured triangles, offscreen targets, text and PNG output.
// One renderer exists per run (window or headless surface); the backend is chosen in engine/Backends.cpp.
// Vertex positions are output pixels of the current target, origin top left, y down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine::render {

// 8-bit RGBA pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Byte order of the four 8-bit channels of a pixel in memory.
enum class ChannelOrder { RGBA, BGRA };

// A render target's pixels as the target holds them: its own channel order, rows in output order
// (row 0 at the top of the target). Filling it again reuses `bytes` when the size is the same, so a
// kept buffer costs no allocation and no page faults on later read-backs.
struct TargetPixels {
    int width = 0;
    int height = 0;
    ChannelOrder order = ChannelOrder::RGBA;
    std::vector<uint8_t> bytes;  // width * height * 4, rows packed
};

// A texture owned by whoever holds the shared pointer; the backend frees it with the last holder.
class Texture {
  public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

enum class BlendMode { Alpha, Additive };

struct Vertex {
    Vec2 position;  // output pixels, y down
    Color4B color;  // multiplied with the texel
    Vec2 texCoord;  // 0..1, (0, 0) the top-left texel
};

// Bit depths asked of the window's GL context before it is created.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

struct WindowConfig {
    std::string title = "velmora";
    int width = 576;  // default desktop window, resizable
    int height = 768;
    GLContextAttrs glAttrs;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    // PNG (or any SDL_image format) from a file; null and an error line naming the file on failure.
    virtual TexturePtr loadTexture(const std::string& path) = 0;
    // Same from encoded bytes in memory; `name` is only used in error lines.
    virtual TexturePtr loadTextureFromMemory(const uint8_t* data, size_t size, const std::string& name) = 0;
    // Texture from raw RGBA pixels (top row first).
    virtual TexturePtr createTextureFromImage(const Image& image) = 0;
    // One line of TrueType text, white glyphs tinted by `color`; null with an error on failure.
    virtual TexturePtr createTextTexture(const std::string& fontPath, int pointSize, const std::string& text,
                                         Color3B color) = 0;
    // Offscreen target of w x h pixels, initially transparent.
    virtual TexturePtr createTargetTexture(int width, int height) = 0;

    // Size in pixels of the current target (the window or offscreen surface when no target is set).
    virtual Size outputSize() const = 0;
    // Redirects drawing into `target` (a texture from createTargetTexture); null restores the output.
    virtual void setTarget(Texture* target) = 0;
    virtual void clear(Color4B color) = 0;
    // Indexed triangles; `texture` may be null for plain colour.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) = 0;
    // Reads back a target texture, or the output when `target` is null.
    virtual bool readPixels(Texture* target, Image& out) = 0;
    // Reads back a target texture in its own channel order where the backend can (a plain copy);
    // this default converts to RGBA through readPixels. False (and an error) on failure.
    virtual bool readTargetPixels(Texture* target, TargetPixels& out) {
        Image image;
        if (!target || !readPixels(target, image)) return false;
        out.width = image.width;
        out.height = image.height;
        out.order = ChannelOrder::RGBA;
        out.bytes = std::move(image.rgba);
        return true;
    }
    // Makes a texture ready to draw now (a decoded image is uploaded), so that its first draw costs
    // no more than later ones. Default: nothing to do.
    virtual void prepareTexture(Texture*) {}
    // Shows the finished frame (no-op headless).
    virtual void present() = 0;
};

// Window renderer: accelerated when available, software otherwise. Null (and an error) on failure.
std::unique_ptr<Renderer> createWindowRenderer(const WindowConfig& config);
// Headless renderer: software, on an offscreen surface of width x height pixels; no window.
std::unique_ptr<Renderer> createHeadlessRenderer(int width, int height);

// Writes an 8-bit RGBA PNG whole or not at all (temporary file, fsync, rename; a full disk leaves the
// old file as it was). False and an error naming the file on failure.
bool savePNG(const Image& image, const std::string& path);
// Decodes an image file into RGBA pixels; false and an error naming the file on failure.
bool loadImage(const std::string& path, Image& out);

}  // namespace engine::render
