// PNG output and image decoding through SDL_image, independent of any renderer.
// Saving writes a temporary file beside the target and renames it, so a reader never sees half a file
// and a failed save leaves the previous file untouched.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"

namespace engine::render {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kBitsPerPixel = 32;

bool hasValidPixels(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == static_cast<size_t>(image.width) * image.height * kBytesPerPixel;
}

}  // namespace

bool writePNGFile(const Image& image, const std::string& path, std::string& error) {
    if (!hasValidPixels(image)) {
        error = "cannot save \"" + path + "\": a " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " image with " + std::to_string(image.rgba.size()) + " bytes";
        return false;
    }
    // SDL only reads the pixels; the surface borrows them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, kBitsPerPixel,
        image.width * kBytesPerPixel, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = "cannot save \"" + path + "\": " + SDL_GetError();
        return false;
    }
    // A name of its own per write, so that two writers of one file never share a temporary.
    static std::atomic<unsigned> serial{0};
    const std::string temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    const bool written = IMG_SavePNG(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!written) {
        error = "cannot save \"" + path + "\": " + IMG_GetError();
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot save \"" + path + "\": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void preparePNGWriter() {
    IMG_Init(IMG_INIT_PNG);  // loads the encoder once, before any worker thread uses it
}

bool savePNG(const Image& image, const std::string& path) {
    std::string error;
    if (writePNGFile(image, path, error)) return true;
    logError("%s", error.c_str());
    return false;
}

bool loadImage(const std::string& path, Image& out) {
    if (!imageFileSizeAllowed(path)) return false;
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) {
        logError("cannot load image \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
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
        std::memcpy(image.rgba.data() + y * rowBytes,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out = std::move(image);
    return true;
}

}  // namespace engine::render
