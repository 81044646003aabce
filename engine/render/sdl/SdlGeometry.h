// How a draw call reaches SDL's renderer safely and exactly: axis-aligned quads of one colour become
// rectangle copies (SDL's exact blit path, also for flipped and mirrored images), textured quads
// turned by any angle become turned copies (SDL_RenderCopyEx, far faster than the rasteriser on
// the software renderer), everything else (skew, differing vertex colours, quads too small or too
// far outside the output for a copy to pay) becomes triangles clipped to the output and split
// until SDL's software rasteriser can take them (its fixed-point arithmetic overflows, and reads
// outside the texture, on large textured triangles). Pure geometry: no SDL types, so the rules are
// testable on their own.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine::render::sdl_geometry {

// Integer pixel rectangle, origin top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One copy: texture pixels `source` (whole texture for plain colour) into output pixels
// `destination`, mirrored as the flags say, then turned `angle` degrees clockwise on the output
// about the destination's centre (0: an exact axis-aligned copy), modulated by `color`. Only
// textured copies turn.
struct QuadCopy {
    PixelRect source;
    PixelRect destination;
    bool flipX = false, flipY = false;
    double angle = 0;
    Color4B color;
};

// Largest side^2 x texture side a triangle may have (SDL 2's rasteriser overflows near 2^29).
constexpr double kTriangleBudget = 134217728.0;  // 2^27: a margin of four
// Copies reaching further than this outside the output are cut to it first (SDL's rectangles are
// ints and overflow on very large ones).
constexpr float kCopyGuard = 4096.0f;
// A turned quad smaller than this many pixels draws faster as triangles (SDL's turned copy makes
// two scratch surfaces per call; measured on the software renderer by BM_TurnedQuadPaths).
constexpr float kMinTurnedCopyArea = 12.0f * 12.0f;
// A turned copy works on the whole quad, seen or not: one mostly outside the output is left to
// the triangles, which are clipped first.
constexpr float kMinTurnedCopyVisibleShare = 0.5f;
// Corners may miss a true rectangle by this many pixels and still be drawn as one.
constexpr float kTurnedCopySlack = 0.5f;

class Sink {
  public:
    virtual ~Sink() = default;
    virtual void copy(const QuadCopy& quad) = 0;
    // Triangles, three vertices each, none larger than the rasteriser takes, none outside the output.
    virtual void triangles(const std::vector<Vertex>& vertices) = 0;
    // How far from its destination's centre copy() shows an image turned by `angle` degrees; the
    // planner moves the destination against it. None by default.
    virtual Vec2 turnedCopyOffset(double /*angle*/) const { return {}; }
    // Whether a turned quad of `area` pixels modulated by `color` draws faster as one turned copy
    // than as triangles; by default when it is not smaller than kMinTurnedCopyArea.
    virtual bool turnedCopyPays(float area, Color4B /*color*/) const { return area >= kMinTurnedCopyArea; }
};

// Splits one indexed draw into copies and triangles and hands them to `sink` in drawing order.
// `textureWidth` x `textureHeight` is 0 x 0 for plain colour.
void plan(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, Size output,
          int textureWidth, int textureHeight, Sink& sink);

}  // namespace engine::render::sdl_geometry
