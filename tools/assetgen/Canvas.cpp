// Canvas fills: 4 x 4 supersampling per pixel inside the shape's bounds, then source-over blending
// with straight (non-premultiplied) alpha, which is what PNG stores.
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Blends colours into one array of four bytes per pixel, stored row by row. The rectangle methods
// clip their area to the canvas and settle a coverage for each pixel, by counting samples, by
// asking a callback or by taking it as full; blendPixel then mixes the colour in by that weight.
// Only clear bypasses the blend and writes alpha itself. The order of calls matters, because each
// blend reads what earlier ones left.
constexpr int kSamplesPerAxis = 4;
// Kept as a double so that dividing hits by it gives a fraction: 4 hits of 16 are 0.25, not 0.
constexpr double kSampleCount = kSamplesPerAxis * kSamplesPerAxis;

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {}

// Does no range check, so x and y must lie on the canvas.
Rgba Canvas::pixel(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Canvas::blendPixel(int x, int y, Rgba colour, double coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Coverage scales the colour's alpha. Opaque red at coverage 0.5 over a transparent pixel
    // gives srcA 0.5, dstA 0 and outA 0.5; red is 255 * 0.5 / 0.5 = 255, and the stored alpha is
    // 128.
    const double srcA = colour.a / 255.0 * std::min(coverage, 1.0);
    const double dstA = p[3] / 255.0;
    const double outA = srcA + dstA * (1 - srcA);
    // Both sides are fully transparent here, and the division below would be by zero.
    if (outA <= 0) return;
    const uint8_t src[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
        const double mixed = (src[c] * srcA + p[c] * dstA * (1 - srcA)) / outA;
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(mixed, 0.0, 255.0)));
    }
    p[3] = static_cast<uint8_t>(std::lround(outA * 255));
}

void Canvas::fill(const Region& bounds, Rgba colour, const std::function<bool(double, double)>& inside) {
    const int x0 = std::max(0, bounds.x), y0 = std::max(0, bounds.y);
    const int x1 = std::min(width_, bounds.x + bounds.w), y1 = std::min(height_, bounds.y + bounds.h);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 along each axis. A shape covering the
            // left half of a pixel gets 8 of 16 hits, so coverage 0.5.
            for (int sy = 0; sy < kSamplesPerAxis; ++sy)
                for (int sx = 0; sx < kSamplesPerAxis; ++sx)
                    if (inside(x + (sx + 0.5) / kSamplesPerAxis, y + (sy + 0.5) / kSamplesPerAxis)) ++hits;
            if (hits) blendPixel(x, y, colour, hits / kSampleCount);
        }
    }
}

// Works on whole pixels without sampling; the colour's own alpha still applies.
void Canvas::fillRect(const Region& area, Rgba colour) {
    const int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
    const int x1 = std::min(width_, area.x + area.w), y1 = std::min(height_, area.y + area.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) blendPixel(x, y, colour, 1.0);
}

// The callback may stray outside 0 to 1: blendPixel skips values of 0 or less and caps those above
// 1.
void Canvas::shade(const Region& bounds, Rgba colour, const std::function<double(double, double)>& coverage) {
    const int x0 = std::max(0, bounds.x), y0 = std::max(0, bounds.y);
    const int x1 = std::min(width_, bounds.x + bounds.w), y1 = std::min(height_, bounds.y + bounds.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) blendPixel(x, y, colour, coverage(x + 0.5, y + 0.5));
}

void Canvas::clear(const Region& bounds, const std::function<bool(double, double)>& inside) {
    const int x0 = std::max(0, bounds.x), y0 = std::max(0, bounds.y);
    const int x1 = std::min(width_, bounds.x + bounds.w), y1 = std::min(height_, bounds.y + bounds.h);
    // One sample per pixel makes a hard edge. The colour bytes stay, but with alpha 0 they weigh
    // nothing in a later blend.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (inside(x + 0.5, y + 0.5)) pixels_[(static_cast<size_t>(y) * width_ + x) * 4 + 3] = 0;
}

void Canvas::blendMask(int left, int top, int maskWidth, int maskHeight, const std::vector<uint8_t>& coverage,
                       Rgba colour) {
    // A mask smaller than its stated size draws nothing, since the loop would read past its end.
    if (coverage.size() < static_cast<size_t>(maskWidth) * maskHeight) return;
    for (int y = 0; y < maskHeight; ++y)
        for (int x = 0; x < maskWidth; ++x)
            blendPixel(left + x, top + y, colour, coverage[static_cast<size_t>(y) * maskWidth + x] / 255.0);
}

}  // namespace assetgen
