// Header readers of the formats the decoder takes most often; each returns nullopt when the bytes
// are not its format or end too early.
#include "engine/render/ImageHeader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace engine::render {
namespace {

// Enough for every header but a JPEG's, whose frame header may follow large metadata segments.
constexpr size_t kHeaderBytes = 64 * 1024;

// The caller checks that both bytes exist. The high byte is widened before the shift: 0x01 0x02
// gives 258.
uint32_t be16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}
uint32_t be32(const uint8_t* p) {
    return (be16(p) << 16) | be16(p + 2);
}
uint32_t le16(const uint8_t* p) {
    return (uint32_t{p[1]} << 8) | p[0];
}
uint32_t le32(const uint8_t* p) {
    return (le16(p + 2) << 16) | le16(p);
}

std::optional<ImageSize> png(const uint8_t* d, size_t n) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach the end of the height: signature 8, chunk length 4, "IHDR" 4, width 4, height
    // 4.
    if (n < 24 || std::memcmp(d, kSignature, sizeof kSignature) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return ImageSize{static_cast<long>(be32(d + 16)), static_cast<long>(be32(d + 20))};
}

std::optional<ImageSize> gif(const uint8_t* d, size_t n) {
    if (n < 10 || (std::memcmp(d, "GIF87a", 6) != 0 && std::memcmp(d, "GIF89a", 6) != 0)) return std::nullopt;
    return ImageSize{static_cast<long>(le16(d + 6)), static_cast<long>(le16(d + 8))};
}

std::optional<ImageSize> bmp(const uint8_t* d, size_t n) {
    if (n < 26 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
    // The info header follows a 14-byte file header and starts with its own size. Size 12 marks
    // the old layout with unsigned 16-bit sides; the others hold signed 32-bit ones.
    uint32_t infoSize = le32(d + 14);
    if (infoSize == 12) return ImageSize{static_cast<long>(le16(d + 18)), static_cast<long>(le16(d + 20))};
    // Height is negative for rows stored top first.
    long width = static_cast<int32_t>(le32(d + 18)), height = static_cast<int32_t>(le32(d + 22));
    return ImageSize{width < 0 ? -width : width, height < 0 ? -height : height};
}

// Walks the marker segments up to the first frame header (SOF0..SOF15 but DHT, JPG and DAC).
std::optional<ImageSize> jpeg(const uint8_t* d, size_t n) {
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= n) {
        if (d[at] != 0xff) return std::nullopt;
        uint8_t marker = d[at + 1];
        if (marker == 0xff) {  // fill byte
            // Steps one byte, not two, so that FF FF C0 is read next as the marker FF C0.
            ++at;
            continue;
        }
        // For these markers the next two bytes are already the following marker; taking them as a
        // length would derail the walk.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            at += 2;
            continue;
        }
        uint32_t length = be16(d + at + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Marker 2, length 2, precision 1, then height 2 and width 2: nine bytes, height
            // first.
            if (at + 9 > n) return std::nullopt;
            return ImageSize{static_cast<long>(be16(d + at + 7)), static_cast<long>(be16(d + at + 5))};
        }
        // A segment at 2 with length 16 puts the next marker at 20. A jump past the end finishes
        // the loop with nullopt.
        at += 2 + length;
    }
    return std::nullopt;
}

bool isJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8;
}

bool allowed(const std::optional<ImageSize>& size, const std::string& name) {
    // An unknown size passes, as does a side of exactly 8192; 8193 is refused.
    if (!size || (size->width <= kMaxImageSide && size->height <= kMaxImageSide)) return true;
    logError("cannot load image \"%s\": %ld x %ld pixels, more than %d on a side", name.c_str(), size->width,
             size->height, kMaxImageSide);
    return false;
}

}  // namespace

std::optional<ImageSize> readImageSize(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    for (auto reader : {png, jpeg, gif, bmp}) {
        if (auto found = reader(data, size)) return found;
    }
    return std::nullopt;
}

std::optional<ImageSize> readImageFileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(kHeaderBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Cut to what was read, so that a short file's zero padding is never parsed as header bytes.
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::optional<ImageSize> found = readImageSize(bytes.data(), bytes.size());
    // A read that hit the end of the file leaves the stream failed, so only a JPEG that filled the
    // whole 64 KiB buffer is read further.
    if (!found && isJpeg(bytes) && in) {
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
        found = readImageSize(bytes.data(), bytes.size());
    }
    return found;
}

bool imageSizeAllowed(const uint8_t* data, size_t size, const std::string& name) {
    return allowed(readImageSize(data, size), name);
}

// A file that cannot be read has no size and so returns true here.
bool imageFileSizeAllowed(const std::string& path) {
    return allowed(readImageFileSize(path), path);
}

}  // namespace engine::render
