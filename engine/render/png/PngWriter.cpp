// PNG output through libpng, straight into the whole-or-nothing file writer: fast settings (zlib
// level 1, no row filter) for photos encoded on a worker thread, every write checked, and rows
// taken in the order and channel layout they come in, so nothing is copied to flip or reorder them.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"

namespace engine::render {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kBitDepth = 8;
constexpr int kCompressionLevel = 1;         // the fastest zlib level: about 1.5x the default's size
constexpr int kRowFilter = PNG_FILTER_NONE;  // the fastest; level 1 still finds a drawn scene's runs
constexpr size_t kReasonSize = 160;

// What libpng's callbacks reach: the file, and libpng's own reason when it gives up.
struct Output {
    files::AtomicFileWriter* file = nullptr;
    char reason[kReasonSize] = {};
};

void writeBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    if (!output->file->write(data, size)) png_error(png, "write failed");
}

void flushNothing(png_structp) {}  // the file is flushed once, when it is committed

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* output = static_cast<Output*>(png_get_error_ptr(png));
    std::snprintf(output->reason, sizeof output->reason, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports an error by a long jump back into this frame, which holds nothing that needs a
// destructor.
bool encode(png_structp png, png_infop info, const PixelView& pixels, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height),
                 kBitDepth, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
    png_write_info(png, info);
    if (pixels.order == ChannelOrder::BGRA) png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writePNGFile(const PixelView& pixels, const std::string& path, std::string& error) {
    const size_t rowBytes = pixels.width > 0 ? static_cast<size_t>(pixels.width) * kBytesPerPixel : 0;
    if (!pixels.data || pixels.height <= 0 || rowBytes == 0 || pixels.size != rowBytes * pixels.height) {
        error = "cannot save \"" + path + "\": a " + std::to_string(pixels.width) + "x" +
                std::to_string(pixels.height) + " image with " + std::to_string(pixels.size) + " bytes";
        return false;
    }
    // The file's rows run top down: a bottom-up buffer is read from its last row.
    std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
    auto* base = const_cast<png_bytep>(pixels.data);  // libpng only reads the rows
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = base + (pixels.bottomUp ? rows.size() - 1 - y : y) * rowBytes;

    files::AtomicFileWriter file(path);
    if (!file.open()) {
        error = file.error();
        return false;
    }
    Output output;
    output.file = &file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool encoded = false;
    if (info) {
        png_set_write_fn(png, &output, writeBytes, flushNothing);
        encoded = encode(png, info, pixels, rows.data());
    } else {
        std::snprintf(output.reason, sizeof output.reason, "out of memory for the PNG encoder");
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (file.failed() || (encoded && !file.commit())) {
        error = file.error();  // the disk's reason (a full disk, a file-size limit) before libpng's
        return false;
    }
    if (!encoded) {
        error = "cannot save \"" + path + "\": " + output.reason;
        return false;  // the writer removes its temporary
    }
    return true;
}

bool writePNGFile(const Image& image, const std::string& path, std::string& error) {
    return writePNGFile(
        {image.rgba.data(), image.rgba.size(), image.width, image.height, ChannelOrder::RGBA, false}, path,
        error);
}

bool savePNG(const Image& image, const std::string& path) {
    std::string error;
    if (writePNGFile(image, path, error)) return true;
    logError("%s", error.c_str());
    return false;
}

}  // namespace engine::render
