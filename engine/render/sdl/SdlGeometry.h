// How a draw call reaches SDL's renderer safely and exactly: axis-aligned quads of one colour become
// rectangle copies (SDL's exact blit path, also for flipped and mirrored images), everything else
// becomes triangles clipped to the output and split until SDL's software rasteriser can take them
// (its fixed-point arithmetic overflows, and reads outside the texture, on large textured
// triangles). Pure geometry: no SDL types, so the rules are testable on their own.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine::render::sdl_geometry {

// Integer pixel rectangle, origin top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One exact copy: texture pixels `source` (whole texture for plain colour) into output pixels
// `destination`, mirrored as the flags say, modulated by `color`.
struct QuadCopy {
    PixelRect source;
    PixelRect destination;
    bool flipX = false, flipY = false;
    Color4B color;
};

class Sink {
  public:
    virtual ~Sink() = default;
    virtual void copy(const QuadCopy& quad) = 0;
    // Triangles, three vertices each, none larger than the rasteriser takes, none outside the output.
    virtual void triangles(const std::vector<Vertex>& vertices) = 0;
};

// Largest side^2 x texture side a triangle may have (SDL 2's rasteriser overflows near 2^29).
constexpr double kTriangleBudget = 134217728.0;  // 2^27: a margin of four
// Copies reaching further than this outside the output are cut to it first (SDL's rectangles are
// ints and overflow on very large ones).
constexpr float kCopyGuard = 4096.0f;

// Splits one indexed draw into copies and triangles and hands them to `sink` in drawing order.
// `textureWidth` x `textureHeight` is 0 x 0 for plain colour.
void plan(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, Size output,
          int textureWidth, int textureHeight, Sink& sink);

}  // namespace engine::render::sdl_geometry
