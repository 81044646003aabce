// PNG bytes come from SDL_image's writer, pointed at a stream that appends to a byte vector; the
// canvas rows are handed over as an RGBA32 surface without a copy.
#include "tools/assetgen/Encoding.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <mutex>

namespace assetgen {
namespace {

// Encodes pixels or bytes entirely in memory, as PNG, gzip or base64. For PNG, a handful of
// callbacks dress a byte vector up as an SDL stream: its address sits in the stream's data1 field,
// so the vector must outlive the stream. The gzip and base64 encoders each make one pass over
// their input and share nothing with the PNG path.
constexpr int kGzipWindowBits = 15 + 16;  // zlib's way of asking for a gzip wrapper
constexpr int kMemoryLevel = 8;

Sint64 growingSize(SDL_RWops* stream) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1)->size());
}
// The position always equals the size, so a zero offset from the current place or the end returns
// the length. Other requests get -1, SDL's sign for failure.
Sint64 growingSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    // The writer only asks where it is; the stream is append-only.
    return offset == 0 && whence != RW_SEEK_SET ? growingSize(stream) : -1;
}
size_t growingRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
// SDL expects the number of objects written, not bytes, hence count and not size * count.
size_t growingWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1);
    const auto* first = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), first, first + size * count);
    return count;
}
// Frees the stream alone; the vector belongs to encodePng.
int growingClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

std::vector<uint8_t> encodePng(const Canvas& canvas) {
    static std::once_flag started;
    // Runs the library start-up a single time even when several threads encode at once.
    std::call_once(started, [] { IMG_Init(IMG_INIT_PNG); });
    std::vector<uint8_t> png;
    // The surface borrows the canvas pixels, so the canvas must stay alive and unchanged until the
    // surface is freed. SDL takes a non-const pointer, hence the cast.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(canvas.pixels().data()), canvas.width(),
                                           canvas.height(), 32, canvas.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_RWops* stream = surface ? SDL_AllocRW() : nullptr;
    if (!stream) {
        // Covers both failures, as SDL_FreeSurface accepts null.
        SDL_FreeSurface(surface);
        return {};
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = growingSize;
    stream->seek = growingSeek;
    stream->read = growingRead;
    stream->write = growingWrite;
    stream->close = growingClose;
    stream->hidden.unknown.data1 = &png;
    // The final 1 hands the stream over to be closed, so it must not be freed again here.
    const int status = IMG_SavePNG_RW(surface, stream, 1);
    SDL_FreeSurface(surface);
    if (status != 0) return {};
    return png;
}

std::vector<uint8_t> gzipBytes(const std::vector<uint8_t>& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // Room for the worst case lets a single deflate call with Z_FINISH complete.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const size_t written = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return {};
    out.resize(written);
    return out;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups of four: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Packs three bytes into 24 bits, with absent ones as zero. The single byte 77 gives the
        // indices 19 and 16, then two pads: TQ==.
        const uint32_t chunk = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out.push_back(kAlphabet[(chunk >> 18) & 63]);
        out.push_back(kAlphabet[(chunk >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=');
    }
    return out;
}

}  // namespace assetgen
