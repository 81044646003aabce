// Built-in 5x7 bitmap glyphs for labels: A-Z (lower case maps to upper), 0-9 and a few symbols.
// Each glyph is seven rows of five bits, the most significant of the five on the left.
#pragma once

#include <array>
#include <cstdint>

namespace assetgen {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;  // one blank column between glyphs

using Glyph = std::array<uint8_t, kGlyphHeight>;

// The glyph of c; characters without a glyph draw as a small box.
const Glyph& glyphFor(char c);

}  // namespace assetgen
