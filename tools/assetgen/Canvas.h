// RGBA8 drawing surface of the asset generator: anti-aliased fills of shapes given by an inside
// test, source-over blending, and coverage masks such as rendered text. Starts fully transparent.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // rows top to bottom, RGBA
    Rgba pixel(int x, int y) const;

    // Blends colour over the pixels whose sample points pass inside(x, y) (pixel-space coordinates,
    // pixel centres at +0.5), supersampled within bounds for smooth edges.
    void fill(const Region& bounds, Rgba colour, const std::function<bool(double, double)>& inside);
    void fillRect(const Region& area, Rgba colour);
    // Blends colour with a per-pixel coverage from 0 to 1 (soft shapes such as glows), sampled at
    // pixel centres.
    void shade(const Region& bounds, Rgba colour, const std::function<double(double, double)>& coverage);
    // Sets alpha to 0 wherever inside(x, y) holds: cut-outs such as a phone's screen.
    void clear(const Region& bounds, const std::function<bool(double, double)>& inside);

    // Blends colour through a coverage mask (0..255 per pixel, rows top to bottom) whose top left
    // corner lands on (left, top); the parts outside the canvas are dropped.
    void blendMask(int left, int top, int maskWidth, int maskHeight, const std::vector<uint8_t>& coverage,
                   Rgba colour);

  private:
    void blendPixel(int x, int y, Rgba colour, double coverage);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace assetgen
