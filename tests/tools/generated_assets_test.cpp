// The generated asset folder against the manifest: every listed file exists and is what its name
// says (PNG of the listed size, particle list with its texture, MP3, PCM WAV, TrueType font), the
// PNG writer's output decodes back to the pixels it was given, and labels are set in the font.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Encoding.h"
#include "tools/assetgen/LabelFont.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reads the generated files back as raw bytes and compares them with the manifest, which is parsed
// once and shared by the tests. Small readers pick numbers out of PNG, WAV and font headers at
// fixed offsets, while base64 and zlib helpers unpack the textures held inside particle files. The
// PNG writer is checked separately by decoding its output with SDL_image, and label rendering by
// measuring the ink in its masks. The helpers report bad input as empty data, so the failure shows
// up in the calling test's own assertions.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kWavSampleRate = 44100;

// A file that cannot be opened gives an empty result, the same as an empty file, which is why
// callers check for emptiness or for a format signature.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// There is no bounds check, so the caller must know that four bytes exist from the offset on. Each
// byte is widened before its shift, because a plain byte is promoted to a signed int, where a high
// byte moved up by 24 would reach the sign bit.
uint32_t bigEndian32(const Bytes& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}
// Walks from the last byte down, so the most significant one is shifted in first: 44 AC 00 00 in
// hex gives 0xAC44, which is 44100. At most four bytes fit the result.
uint32_t littleEndian(const Bytes& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

bool isPng(const Bytes& bytes) {
    // The length is tested first, so the comparison cannot run past a short file. More than 24
    // bytes also covers everything pngSize reads, up to offset 23.
    return bytes.size() > 24 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin());
}

// Width and height from the IHDR chunk, which a PNG must start with.
std::pair<uint32_t, uint32_t> pngSize(const Bytes& bytes) {
    // Eight signature bytes, a four-byte chunk length and the four-byte chunk type come before the
    // width, which puts it at 16 and the height at 20.
    return {bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
}

// Collects six bits per character and emits a byte once eight are waiting. For "TWE=", T and W
// give 12 bits, of which the top eight are 77 (M); E brings the four left over to ten, giving 97
// (a). The two bits that remain are padding and are dropped.
Bytes base64Decoded(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    Bytes out;
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = value(c);
        // Line breaks, indentation and the "=" padding have no value and are passed over.
        if (v < 0) continue;
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The cast keeps the low eight bits, so bits already emitted may stay in the buffer
            // above them.
            out.push_back(static_cast<uint8_t>(buffer >> bits));
        }
    }
    return out;
}

// Inflates zlib or gzip data (zlib detects which).
Bytes inflated(const Bytes& packed) {
    z_stream stream{};
    // 15 is the largest window size, and adding 32 turns on the header detection.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return {};
    Bytes out;
    uint8_t chunk[16384];
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    // The loop goes on while zlib makes progress. Input that is cut short ends it with an error
    // status once nothing more can be read, so it cannot spin.
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // What inflate left unused in the chunk is subtracted, since the last round seldom fills
        // it.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    // Partial output is thrown away, so a damaged texture fails the PNG check instead of passing
    // on its intact start.
    return status == Z_STREAM_END ? out : Bytes{};
}

const ManifestParse& projectManifest() {
    // A failed parse is kept too, so each test that uses the entries asserts ok() first.
    static const ManifestParse parsed = [] {
        const Bytes text = readBytes(fs::path(VELMORA_SOURCE_DIR) / "tools/assetgen/manifest.txt");
        return parseManifest(std::string(text.begin(), text.end()), "manifest.txt");
    }();
    return parsed;
}

TEST(PngEncoder, OutputDecodesToTheCanvasPixels) {
    Canvas canvas(3, 2);
    canvas.fillRect({0, 0, 1, 1}, Rgba{255, 0, 0, 255});
    // Half-transparent blue shows whether colour is stored independently of alpha: multiplied by
    // it, 255 would come back as about 128.
    canvas.fillRect({2, 1, 1, 1}, Rgba{0, 0, 255, 128});
    const Bytes png = encodePng(canvas);
    ASSERT_TRUE(isPng(png));
    EXPECT_EQ(pngSize(png), (std::pair<uint32_t, uint32_t>{3, 2}));
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";

    // The final 1 makes SDL_image close the stream, which reads straight from the png bytes.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which the indexing
    // below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Rows are stepped by pitch because a surface may pad them beyond width times four.
            const uint8_t* got = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            EXPECT_EQ((Rgba{got[0], got[1], got[2], got[3]}), canvas.pixel(x, y)) << x << "," << y;
        }
    }
    SDL_FreeSurface(rgba);
    // The loop compares only with the canvas itself. These fixed values also catch a canvas that
    // was painted wrongly and encoded faithfully.
    EXPECT_EQ(canvas.pixel(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(canvas.pixel(1, 0).a, 0);
    EXPECT_EQ(canvas.pixel(2, 1), (Rgba{0, 0, 255, 128}));
}

// Labels come from the installed TrueType font: capitals reach the cap height the scale asks for,
// a longer text is wider, and a font that cannot be read is an error naming the file.
TEST(LabelFont, RendersCapitalsAtTheScaleHeight) {
    ASSERT_TRUE(projectManifest().ok()) << projectManifest().error;
    std::string source;
    for (const ManifestEntry& entry : projectManifest().entries)
        if (entry.kind == AssetKind::Font) source = entry.option("source");
    LabelFont font(source);
    std::string error;
    ASSERT_TRUE(font.open(error)) << error;
    for (const int scale : {1, 3, 8}) {
        SCOPED_TRACE(scale);
        const TextMask mask = font.render("HI", scale, 0);
        ASSERT_GT(mask.width, 0);
        // The bounds start crossed, so the first covered pixel sets both. A mask with no ink
        // leaves a negative height, which fails the check below.
        int top = mask.height, bottom = -1;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (mask.coverage[static_cast<size_t>(y) * mask.width + x] > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The tolerance grows with the size: 1 pixel at scale 1, 2 at scale 3 and 3 at scale 8.
        EXPECT_NEAR(bottom - top + 1, LabelFont::capHeight(scale), 1 + scale / 3);
        EXPECT_NEAR(top, mask.capTop, 1 + scale / 3);
        EXPECT_GT(font.textWidth("HIHI", scale), font.textWidth("HI", scale));
    }
    const TextMask plain = font.render("HI", 4, 0), outlined = font.render("HI", 4, 2);
    // An outline of 2 adds two pixels on each side, hence 4 in both directions.
    EXPECT_NEAR(outlined.inkRight - outlined.inkLeft, plain.inkRight - plain.inkLeft + 4, 1);
    EXPECT_NEAR(outlined.inkBottom - outlined.inkTop, plain.inkBottom - plain.inkTop + 4, 1);

    LabelFont missing("/nonexistent/font.ttf");
    EXPECT_FALSE(missing.open(error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    // Measuring with a font that failed to open must give zero width.
    EXPECT_EQ(missing.textWidth("HI", 2), 0);
}

TEST(GeneratedAssets, ProjectManifestParses) {
    EXPECT_TRUE(projectManifest().ok()) << projectManifest().error;
}

TEST(GeneratedAssets, EveryListedFileExistsInItsFormat) {
    ASSERT_TRUE(projectManifest().ok()) << projectManifest().error;
    const fs::path dir = VELMORA_ASSET_DIR;
    for (const ManifestEntry& entry : projectManifest().entries) {
        SCOPED_TRACE(entry.name + " (manifest line " + std::to_string(entry.line) + ")");
        const Bytes bytes = readBytes(dir / entry.name);
        // An assertion ends the whole test, so the first missing file hides the entries after it.
        ASSERT_FALSE(bytes.empty()) << "missing or empty in " << dir;
        switch (entry.kind) {
            case AssetKind::Image:
                ASSERT_TRUE(isPng(bytes));
                EXPECT_EQ(pngSize(bytes), (std::pair<uint32_t, uint32_t>(entry.width, entry.height)));
                break;
            case AssetKind::Sound:
                if (entry.name.ends_with(".wav")) {
                    ASSERT_GE(bytes.size(), 44u);
                    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
                    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
                    EXPECT_EQ(littleEndian(bytes, 20, 2), 1u) << "PCM";
                    EXPECT_EQ(littleEndian(bytes, 34, 2), 16u) << "bits per sample";
                    // The offsets fit a 16-byte format chunk followed directly by the data chunk.
                    // Each sample takes two bytes and one channel is assumed, so 88200 data bytes
                    // at 44100 Hz make one second.
                    const double seconds = littleEndian(bytes, 40, 4) / (2.0 * littleEndian(bytes, 24, 4));
                    EXPECT_NEAR(seconds, entry.durationSeconds, 0.01);
                    EXPECT_EQ(littleEndian(bytes, 24, 4), static_cast<uint32_t>(kWavSampleRate));
                } else {
                    // An MPEG audio frame header: 11 sync bits, then layer III.
                    ASSERT_GE(bytes.size(), 4u);
                    EXPECT_EQ(bytes[0], 0xFF);
                    EXPECT_EQ(bytes[1] & 0xE0, 0xE0);
                    // The two layer bits hold 01 for layer III. A second byte of 0xFB, for
                    // example, shifted right by one ends in 01.
                    EXPECT_EQ((bytes[1] >> 1) & 0x3, 0x1) << "layer III";
                }
                break;
            case AssetKind::Font:
                // This is the version number that opens a font with TrueType outlines; one with
                // CFF outlines starts with "OTTO" instead.
                EXPECT_EQ(bigEndian32(bytes, 0), 0x00010000u) << "TrueType outline font";
                break;
            case AssetKind::Particle:
                break;  // EveryParticleFileCarriesItsTexture
        }
    }
}

TEST(GeneratedAssets, EveryParticleFileCarriesItsTexture) {
    ASSERT_TRUE(projectManifest().ok()) << projectManifest().error;
    const fs::path dir = VELMORA_ASSET_DIR;
    const char* requiredKeys[] = {"maxParticles",
                                  "duration",
                                  "angle",
                                  "angleVariance",
                                  "emitterType",
                                  "gravityx",
                                  "gravityy",
                                  "speed",
                                  "speedVariance",
                                  "radialAcceleration",
                                  "radialAccelVariance",
                                  "tangentialAcceleration",
                                  "tangentialAccelVariance",
                                  "maxRadius",
                                  "maxRadiusVariance",
                                  "minRadius",
                                  "rotatePerSecond",
                                  "rotatePerSecondVariance",
                                  "particleLifespan",
                                  "particleLifespanVariance",
                                  "startParticleSize",
                                  "startParticleSizeVariance",
                                  "finishParticleSize",
                                  "finishParticleSizeVariance",
                                  "startColorRed",
                                  "startColorGreen",
                                  "startColorBlue",
                                  "startColorAlpha",
                                  "startColorVarianceRed",
                                  "startColorVarianceAlpha",
                                  "finishColorRed",
                                  "finishColorAlpha",
                                  "finishColorVarianceRed",
                                  "finishColorVarianceAlpha",
                                  "sourcePositionVariancex",
                                  "sourcePositionVariancey",
                                  "rotationStart",
                                  "rotationStartVariance",
                                  "rotationEnd",
                                  "rotationEndVariance",
                                  "blendFuncSource",
                                  "blendFuncDestination",
                                  "textureFileName"};
    int embedded = 0, referenced = 0;
    for (const ManifestEntry& entry : projectManifest().entries) {
        if (entry.kind != AssetKind::Particle) continue;
        SCOPED_TRACE(entry.name);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file((dir / entry.name).c_str()));
        const pugi::xml_node dict = document.child("plist").child("dict");
        std::map<std::string, pugi::xml_node> values;
        // A plist dict lists each key and its value as neighbouring elements, so the node after a
        // key is its value.
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
            values[key.text().get()] = key.next_sibling();
        // Looking keys up with contains avoids adding empty entries, and a failed expectation lets
        // the loop go on to report the other missing keys.
        for (const char* key : requiredKeys) EXPECT_TRUE(values.contains(key)) << key;
        const std::string texture = values["textureFileName"].text().get();
        EXPECT_EQ(texture, entry.option("texture"));
        if (values.contains("textureImageData")) {
            ++embedded;
            EXPECT_FALSE(fs::exists(dir / texture)) << "an inline texture must not also exist as a file";
            // The texture is packed as PNG, then compressed, then written as base64, so it is
            // undone in the reverse order.
            const Bytes png = inflated(base64Decoded(values["textureImageData"].text().get()));
            ASSERT_TRUE(isPng(png));
            EXPECT_EQ(pngSize(png), (std::pair<uint32_t, uint32_t>(entry.width, entry.height)));
        } else {
            ++referenced;
            EXPECT_TRUE(isPng(readBytes(dir / texture))) << texture;
        }
    }
    // Both ways of supplying a texture must occur in the manifest, or one branch above would pass
    // without having run.
    EXPECT_GT(embedded, 0);
    EXPECT_GT(referenced, 0);
}

}  // namespace
}  // namespace assetgen
