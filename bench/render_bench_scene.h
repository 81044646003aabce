// The quads every drawing benchmark draws: the same texture and positions for the engine and the
// plain SDL baseline, so their times compare directly.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

constexpr int kOutputWidth = 768;
constexpr int kOutputHeight = 1024;
constexpr int kQuadTextureSize = 64;

struct QuadPlacement {
    float x, y, size;
};

// Half-transparent checker pattern, RGBA, top row first.
inline std::vector<uint8_t> quadTexturePixels() {
    constexpr int kCell = 8;
    constexpr uint8_t kOpaque = 255, kHalf = 128;
    std::vector<uint8_t> rgba;
    rgba.reserve(kQuadTextureSize * kQuadTextureSize * 4);
    for (int y = 0; y < kQuadTextureSize; ++y) {
        for (int x = 0; x < kQuadTextureSize; ++x) {
            const bool dark = ((x / kCell) + (y / kCell)) % 2 != 0;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(dark ? 40 : 220), static_cast<uint8_t>(x * 4),
                                     static_cast<uint8_t>(y * 4), dark ? kHalf : kOpaque});
        }
    }
    return rgba;
}

// Deterministic spread of `count` quads of 48 to 111 pixels over the output.
inline std::vector<QuadPlacement> quadPlacements(int count) {
    std::vector<QuadPlacement> quads;
    uint32_t state = 2463534242u;  // xorshift32: fixed, so every run draws the same picture
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int i = 0; i < count; ++i) {
        const float size = 48.0f + static_cast<float>(next() % 64);
        const float x = static_cast<float>(next() % (kOutputWidth - 48));
        const float y = static_cast<float>(next() % (kOutputHeight - 48));
        quads.push_back({x, y, size});
    }
    return quads;
}

}  // namespace bench
