// Image decoding through SDL_image, independent of any renderer (PNG output is in png/).
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/Renderer.h"

namespace engine::render {
namespace {

// Decodes an image file into tightly packed RGBA bytes: the size check comes first, then SDL_image
// decodes, SDL converts the layout and the rows are copied out. Each surface is freed on every
// path once it exists.
constexpr int kBytesPerPixel = 4;

}  // namespace

bool loadImage(const std::string& path, Image& out) {
    if (!imageFileSizeAllowed(path)) return false;
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) {
        logError("cannot load image \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A in memory on any byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        logError("cannot convert image \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * kBytesPerPixel;
    image.rgba.resize(rowBytes * rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may exceed its visible width.
        std::memcpy(image.rgba.data() + y * rowBytes,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Assigned last, so a failed load leaves out untouched.
    out = std::move(image);
    return true;
}

}  // namespace engine::render
