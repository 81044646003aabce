// PNG output and image decoding through SDL_image, independent of any renderer.
// Saving goes through the whole-or-nothing file writer: a reader never sees half a file and a failed
// save (a full disk included) leaves the previous file untouched.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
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

// SDL_image does not check its writes: this stream hands them to the checked file writer, which
// remembers any failure for the commit.
SDL_RWops* streamInto(files::AtomicFileWriter& file) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &file;
    // A write-only stream without a known size or position.
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("the stream cannot seek"); };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* target = static_cast<files::AtomicFileWriter*>(self->hidden.unknown.data1);
        return target->write(data, size * count) ? count : 0;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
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
    files::AtomicFileWriter file(path);
    SDL_RWops* stream = file.open() ? streamInto(file) : nullptr;
    const bool encoded = stream && IMG_SavePNG_RW(surface, stream, /*freedst=*/1) == 0;
    SDL_FreeSurface(surface);
    if (file.failed()) {
        error = file.error();
        return false;
    }
    if (!encoded) {
        error = "cannot save \"" + path + "\": " + (stream ? IMG_GetError() : SDL_GetError());
        return false;  // the writer removes its temporary
    }
    if (!file.commit()) {
        error = file.error();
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
