// Image size from the header: the sizes of the known formats, and images beyond the side limit
// refused before decoding, the sprite left without a texture as for a missing file.
#include "engine/render/ImageHeader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineSession.h"

namespace engine::render {
namespace {

using Bytes = std::vector<uint8_t>;

// The most significant byte goes first, as PNG stores its numbers: 8193, which is 0x2001, becomes
// 00 00 20 01. `shift` is signed because the loop ends when it drops to -8.
void putBe32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Appends one PNG chunk: length, type, data, CRC. `type` must hold at least four characters, of
// which exactly four are copied. The length counts the data alone.
void chunk(Bytes& out, const char* type, const Bytes& data) {
    putBe32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length was written, so that the CRC below covers the type and the data but
    // not the length, as PNG requires.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A valid 8-bit greyscale PNG, all black; without pixel rows (`withRows` false) only its header.
Bytes png(uint32_t width, uint32_t height, bool withRows) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBe32(header, width);
    putBe32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // depth 8, greyscale, deflate, no filter, no interlace
    chunk(out, "IHDR", header);
    if (withRows) {
        // Each row carries one filter byte before its pixels: a 1 x 8193 image needs 2 * 8193 =
        // 16386 bytes.
        Bytes raw(static_cast<size_t>(width + 1) * height, 0);  // filter byte 0 and black pixels
        // `packedSize` starts as the upper bound for the buffer. `compress` lowers it to the size
        // really used, and the resize then cuts off the unused tail.
        uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
        Bytes packed(packedSize);
        compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
        packed.resize(packedSize);
        chunk(out, "IDAT", packed);
    }
    chunk(out, "IEND", {});
    return out;
}

// The reader has to step over the APP1 segment to reach the size: its length 0x0010 counts its own
// two bytes plus the 14 of payload. Height comes before width, high byte first, so a width of 9000
// is 23 28. The data ends right after the width.
Bytes jpegWithMetadata(uint16_t width, uint16_t height) {
    Bytes out = {0xff, 0xd8, 0xff, 0xe1, 0x00, 0x10};  // SOI, an APP1 segment of 14 payload bytes
    out.insert(out.end(), 14, 'x');
    out.insert(out.end(), {0xff, 0xc2, 0x00, 0x11, 0x08});  // progressive frame header
    out.insert(out.end(), {static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                           static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width)});
    return out;
}

// Both sizes are stored low byte first: 300 becomes 2c 01. The largest value a 16-bit field can
// hold is 65535, which the test uses as a height.
Bytes gif(uint16_t width, uint16_t height) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                           static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)});
    return out;
}

// A negative height marks a BMP whose rows run from the top. A height of 34 is stored as -34,
// bytes de ff ff ff, and the reader must give back 34. The 26 bytes end just behind the height
// field at offset 22.
Bytes bmpTopDown(int32_t width, int32_t height) {
    Bytes out(26, 0);
    out[0] = 'B', out[1] = 'M', out[14] = 40;
    for (int i = 0; i < 4; ++i) {
        out[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
        out[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(-height) >> (8 * i));
    }
    return out;
}

TEST(ImageHeader, ReadsTheSizeOfEachKnownFormat) {
    Bytes cutPng = png(5, 5, false);
    // Signature 8, length 4, type 4 and width 4 make 20 bytes, so the width is still there and the
    // height is gone.
    cutPng.resize(20);
    struct Case {
        const char* name;
        Bytes bytes;
        long width, height;  // 0: no size
    } cases[] = {
        {"png", png(23171, 23171, false), 23171, 23171},
        {"jpeg after metadata", jpegWithMetadata(9000, 20), 9000, 20},
        {"gif", gif(300, 65535), 300, 65535},
        {"bmp stored top first", bmpTopDown(12, 34), 12, 34},
        {"png cut short", cutPng, 0, 0},
        {"jpeg without a frame header", Bytes{0xff, 0xd8, 0xff, 0xe0, 0x00, 0x02, 0xff, 0xd9}, 0, 0},
        {"unknown", Bytes(100, 'x'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ImageSize> size = readImageSize(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(size.has_value(), c.width != 0);
        if (!size) continue;
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

TEST(ImageHeader, ImagesBeyondTheSideLimitAreRefusedAndTheSpriteShowsTheStandIn) {
    testing_support::HeadlessGame game;
    const std::string dir = game.store.str() + "/";
    // The cases sit on both sides of the limit: 8192 loads, 8193 is refused, in width and in
    // height alike. huge.png has no pixel rows and could not be decoded anyway, so only the logged
    // reason shows that its size was what stopped it.
    struct Case {
        const char* file;
        Bytes bytes;
        bool refused;
    } cases[] = {
        {"huge.png", png(23171, 23171, false), true},  // would take 2 GB to decode
        {"wide.png", png(8193, 1, true), true},
        {"tall.png", png(1, 8193, true), true},
        {"limit.png", png(8192, 1, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + c.file;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the sprite reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        game.clear();
        Sprite* sprite = Sprite::create(path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(TextureCache::getInstance().isStandIn(sprite->getTexture().get()), c.refused);
        EXPECT_TRUE(sprite->hasTexture());
        Image image;
        EXPECT_EQ(loadImage(path, image), !c.refused);
        // One line must hold both the path and the reason. The sprite and the direct load have
        // both run by now, so either may have logged it; for limit.png no line may match.
        bool named = false;
        for (const std::string& line : game.bodies())
            named |= line.starts_with("error cannot load image \"" + path + "\": ") &&
                     line.find("more than 8192 on a side") != std::string::npos;
        EXPECT_EQ(named, c.refused);
    }
}

}  // namespace
}  // namespace engine::render
