// Copy detection, clipping and splitting of draw calls for the SDL renderer (see SdlGeometry.h).
#include "engine/render/sdl/SdlGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render::sdl_geometry {
namespace {

// Turns one indexed draw into rectangle copies and small triangles for a Sink. plan() walks the
// triangles in order and offers each neighbouring pair to Planner::tryCopy; when that refuses, the
// first of the pair goes through triangle(), which clips it, and split(), which halves it until it
// fits the budget. Finished triangles gather in pending_, and flush() hands them over before a
// copy is sent and when the Planner is destroyed, so the sink receives everything in drawing
// order.
constexpr float kUvSlack = 1e-4f;         // texture coordinates a hair outside 0..1 still count as inside
constexpr float kClipMargin = 1.0f;       // triangles within a pixel of the output are not clipped
// Bounds the recursion in split(): at this depth a triangle is queued whatever its size.
constexpr int kMaxSplitDepth = 24;        // each split halves the longest edge
constexpr int kMinBudgetSide = 256;       // colour interpolation counts like a 256-texel texture
constexpr double kRightAngleSnap = 1e-3;  // degrees

bool finite(const Vertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.texCoord.x) &&
           std::isfinite(v.texCoord.y);
}

bool sameColor(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Rounds to nearest, so 10 and 20 at t = 0.25 give 12.5 and then 13. t has to stay within 0..1 or
// the result may not fit a byte; split() passes 0.5 and clipping passes a fraction along an edge.
uint8_t mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}

// Position, texture coordinate and colour all move by the same t, so a triangle cut at the new
// vertex still shows the same image and gradient.
Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = a.position + (b.position - a.position) * t;
    v.texCoord = a.texCoord + (b.texCoord - a.texCoord) * t;
    v.color = {mix(a.color.r, b.color.r, t), mix(a.color.g, b.color.g, t), mix(a.color.b, b.color.b, t),
               mix(a.color.a, b.color.a, t)};
    return v;
}

// Pixels whose centres lie in [low, high).
void pixelSpan(float low, float high, int& start, int& length) {
    // A span from 10.5 to 20.5 gives start 10 and length 10: pixel 10 has its centre on the low
    // edge and counts, pixel 20 has its centre on the high edge and does not. Quads that share an
    // edge therefore neither overlap nor leave a gap. A span from 10.6 to 11.4 holds no centre and
    // gets length 0.
    start = static_cast<int>(std::ceil(low - 0.5f));
    length = static_cast<int>(std::ceil(high - 0.5f)) - start;
}

// Holds the state of a single draw call. The sink is kept by reference and is called from the
// destructor, so it must outlive the planner.
class Planner {
  public:
    Planner(Size output, int textureWidth, int textureHeight, Sink& sink)
        : output_(output), textureWidth_(textureWidth), textureHeight_(textureHeight), sink_(sink) {
        // The budget is side squared times texture side, so dividing by the larger texture side
        // leaves the longest squared edge allowed. A 1024-texel texture gives 131072, an edge of
        // about 362 pixels; plain colour counts as 256 and gives about 724.
        const double side = std::max({textureWidth, textureHeight, kMinBudgetSide});
        maxSideSquared_ = kTriangleBudget / side;
    }

    // plan() has no flush of its own at the end: the last batch of triangles reaches the sink
    // here.
    ~Planner() { flush(); }

    // Two triangles that tile a rectangle of one colour: one copy, upright when the rectangle and
    // its texture coordinates follow the axes, else turned. False when they are anything else.
    bool tryCopy(const Vertex* v, const int* a, const int* b) {
        // Gathers the first triangle's corners and the one corner the second adds: 0 1 2 and 0 2 3
        // give 0 1 2 3. Corners are matched by index, not by position, so triangles with separate
        // vertices at the same place are not paired.
        std::array<int, 4> corners{a[0], a[1], a[2], -1};
        int shared = 0;
        for (int i = 0; i < 3; ++i) {
            if (b[i] == a[0] || b[i] == a[1] || b[i] == a[2]) {
                ++shared;
            } else {
                corners[3] = b[i];
            }
        }
        // Three shared corners would be the same triangle again, and fewer than two leave no
        // common edge.
        if (shared != 2 || corners[3] < 0 || a[0] == a[1] || a[1] == a[2] || a[0] == a[2]) return false;
        // The shared edge must be a diagonal, or the two triangles overlap instead of tiling.
        std::array<int, 2> diagonal{-1, -1};
        int found = 0;
        for (int i = 0; i < 3; ++i)
            if (a[i] == b[0] || a[i] == b[1] || a[i] == b[2]) diagonal[found++] = a[i];
        const Vertex& first = v[corners[0]];
        for (int k : corners)
            if (!finite(v[k]) || !sameColor(v[k].color, first.color)) return false;
        // The upright test goes first because its copy is exact. A rectangle on the axes whose
        // image lies on its side fails there and may still pass as a quarter turn.
        return tryUprightCopy(v, corners, diagonal) || tryTurnedCopy(v, corners, diagonal);
    }

    // Nothing is emitted before the last check has passed, so after a false the caller can still
    // try another way to draw the pair.
    bool tryUprightCopy(const Vertex* v, const std::array<int, 4>& corners,
                        const std::array<int, 2>& diagonal) {
        const Vertex& end0 = v[diagonal[0]];
        const Vertex& end1 = v[diagonal[1]];
        // Both ends at the same x or y mean the shared edge is a side. For a square with corners 0
        // to 3 in order, 0 1 2 and 0 1 3 share the top side and overlap.
        if (end0.position.x == end1.position.x || end0.position.y == end1.position.y) return false;
        const Vertex& first = v[corners[0]];
        float minX = first.position.x, maxX = minX, minY = first.position.y, maxY = minY;
        for (int k : corners) {
            const Vertex& c = v[k];
            minX = std::min(minX, c.position.x);
            maxX = std::max(maxX, c.position.x);
            minY = std::min(minY, c.position.y);
            maxY = std::max(maxY, c.position.y);
        }
        if (!(minX < maxX && minY < maxY)) return false;
        // Each corner of the rectangle exactly once, and one texture coordinate per edge.
        bool seen[2][2] = {{false, false}, {false, false}};
        // Index 0 is the left or top edge, 1 the right or bottom one.
        float u[2] = {0, 0}, w[2] = {0, 0};
        bool uSet[2] = {false, false}, wSet[2] = {false, false};
        for (int k : corners) {
            const Vertex& c = v[k];
            // Exact comparison is sound here because the limits were copied from these same
            // corners.
            const bool right = c.position.x == maxX, bottom = c.position.y == maxY;
            if ((!right && c.position.x != minX) || (!bottom && c.position.y != minY)) return false;
            if (seen[right][bottom]) return false;
            seen[right][bottom] = true;
            // Both corners on an edge must agree on its coordinate, since a copy cannot show a
            // sheared or turned image.
            if (textureWidth_ > 0) {
                if (uSet[right] && u[right] != c.texCoord.x) return false;
                if (wSet[bottom] && w[bottom] != c.texCoord.y) return false;
                u[right] = c.texCoord.x;
                w[bottom] = c.texCoord.y;
                uSet[right] = wSet[bottom] = true;
                if (!insideTexture(c.texCoord)) return false;
            }
        }
        QuadCopy quad;
        quad.color = first.color;
        pixelSpan(minX, maxX, quad.destination.x, quad.destination.w);
        pixelSpan(minY, maxY, quad.destination.y, quad.destination.h);
        if (textureWidth_ > 0) {
            if (u[0] == u[1] || w[0] == w[1]) return false;  // a line of texels: leave it to the rasteriser
            // The left edge showing the larger u means a mirrored image; the flag keeps that, and
            // sourceRect() gets the coordinates in rising order.
            quad.flipX = u[0] > u[1];
            quad.flipY = w[0] > w[1];
            if (!sourceRect(std::min(u[0], u[1]), std::max(u[0], u[1]), std::min(w[0], w[1]),
                            std::max(w[0], w[1]), quad.source))
                return false;
        }
        // The pair counts as handled even when emitCopy() drops it for covering no pixel centre or
        // lying outside the output.
        emitCopy(quad);
        return true;
    }

    // A textured rectangle turned by any angle, possibly mirrored: SDL mirrors the source first,
    // then turns it clockwise about the destination's centre.
    bool tryTurnedCopy(const Vertex* v, const std::array<int, 4>& corners,
                       const std::array<int, 2>& diagonal) {
        if (textureWidth_ <= 0) return false;  // plain colour fills upright rectangles only
        float uLow = v[corners[0]].texCoord.x, uHigh = uLow, vLow = v[corners[0]].texCoord.y, vHigh = vLow;
        for (int k : corners) {
            const Vec2& t = v[k].texCoord;
            if (!insideTexture(t)) return false;
            uLow = std::min(uLow, t.x), uHigh = std::max(uHigh, t.x);
            vLow = std::min(vLow, t.y), vHigh = std::max(vHigh, t.y);
        }
        if (!(uLow < uHigh && vLow < vHigh)) return false;
        // Corners by texel: at[0][0] shows the source's top left, at[1][0] its top right.
        int at[2][2] = {{-1, -1}, {-1, -1}};
        for (int k : corners) {
            const Vec2& t = v[k].texCoord;
            const bool right = t.x == uHigh, bottom = t.y == vHigh;
            // Each corner must sit exactly on one of the four combinations of low and high, and no
            // two on the same one.
            if ((!right && t.x != uLow) || (!bottom && t.y != vLow) || at[right][bottom] >= 0) return false;
            at[right][bottom] = k;
        }
        const auto joins = [&diagonal](int p, int q) {
            return (diagonal[0] == p && diagonal[1] == q) || (diagonal[0] == q && diagonal[1] == p);
        };
        // As in the upright case, the shared edge must join opposite corners, here judged by the
        // texels they show.
        if (!joins(at[0][0], at[1][1]) && !joins(at[1][0], at[0][1])) return false;
        const Vec2 origin = v[at[0][0]].position;
        const Vec2 across = v[at[1][0]].position - origin;  // along the source's rows
        const Vec2 down = v[at[0][1]].position - origin;    // along its columns
        // How far the fourth corner lies from where the other three would put it in a
        // parallelogram.
        const Vec2 miss = v[at[1][1]].position - origin - across - down;
        const float width = std::hypot(across.x, across.y), height = std::hypot(down.x, down.y);
        // Asked before the division below: the default rule refuses small areas, so a side of zero
        // length stops here.
        if (!sink_.turnedCopyPays(width * height, v[corners[0]].color)) return false;
        // The dot product over the shorter side is how many pixels the longer side's end leans out
        // of square. A side of 100 pixels leaning 0.2 degrees gives about 0.35 and passes; at 0.4
        // degrees it gives about 0.7 and is refused.
        const float shear = std::abs(across.x * down.x + across.y * down.y) / std::min(width, height);
        if (shear > kTurnedCopySlack || std::hypot(miss.x, miss.y) > kTurnedCopySlack) return false;
        if (!mostlyVisible(v, corners)) return false;

        QuadCopy quad;
        quad.color = v[corners[0]].color;
        if (!sourceRect(uLow, uHigh, vLow, vHigh, quad.source)) return false;
        // y runs down, so a positive angle turns clockwise on the output, as SDL's does.
        const double rows = degrees(std::atan2(across.y, across.x));
        // A positive cross product means the image is not mirrored. With across (0, 30) and down
        // (-20, 0) it is 600, and the angle is 90.
        if (across.x * down.y - across.y * down.x > 0) {
            quad.angle = rows;
        } else {
            // Mirrored: a horizontal flip turned one way equals a vertical one turned half a turn
            // further; the smaller turn is taken.
            const double flippedRows = degrees(std::atan2(-across.y, -across.x));
            // A horizontal flip reverses the rows, so its turn is measured from the opposite
            // direction: mirrored rows running at 170 degrees become a horizontal flip turned by
            // -10.
            quad.flipX = std::abs(flippedRows) <= std::abs(rows);
            quad.flipY = !quad.flipX;
            quad.angle = quad.flipX ? flippedRows : rows;
        }
        // Snapped before the offset is requested, because a sink may treat exact right angles
        // differently.
        quad.angle = snappedToRightAngle(quad.angle);
        PixelRect& d = quad.destination;
        d.w = std::max(1, static_cast<int>(std::lround(width)));
        d.h = std::max(1, static_cast<int>(std::lround(height)));
        // Starts from the negated offset and adds a quarter of each corner, which yields the
        // quad's centre moved against the sink's shift. The destination is the unturned rectangle
        // around that point.
        Vec2 centre = sink_.turnedCopyOffset(quad.angle) * -1.0f;
        for (int k : corners) centre += v[k].position * 0.25f;
        d.x = static_cast<int>(std::lround(centre.x - d.w / 2.0));
        d.y = static_cast<int>(std::lround(centre.y - d.h / 2.0));
        // Sent directly instead of through emitCopy(), whose cutting suits upright rectangles
        // only.
        flush();
        sink_.copy(quad);
        return true;
    }

    void triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
        // Clip fractions and edge lengths would be meaningless with an infinite or NaN corner.
        if (!finite(a) || !finite(b) || !finite(c)) return;
        const float minX = std::min({a.position.x, b.position.x, c.position.x});
        const float maxX = std::max({a.position.x, b.position.x, c.position.x});
        const float minY = std::min({a.position.y, b.position.y, c.position.y});
        const float maxY = std::max({a.position.y, b.position.y, c.position.y});
        if (maxX <= 0 || maxY <= 0 || minX >= output_.width || minY >= output_.height) return;  // unseen
        if (minX >= -kClipMargin && minY >= -kClipMargin && maxX <= output_.width + kClipMargin &&
            maxY <= output_.height + kClipMargin) {
            split(a, b, c, 0);
            return;
        }
        // Sutherland-Hodgman against the four sides of the output.
        std::vector<Vertex> polygon{a, b, c}, next;
        // Clips the polygon against one side: corners inside are kept, and a new vertex is added
        // where an edge crosses. crossing() runs only when one end is inside and the other is not,
        // so its divisor is not zero. A polygon that has become empty stays empty.
        auto clip = [&](auto inside, auto crossing) {
            next.clear();
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Vertex& p = polygon[i];
                const Vertex& q = polygon[(i + 1) % polygon.size()];
                const bool pIn = inside(p), qIn = inside(q);
                if (pIn) next.push_back(p);
                if (pIn != qIn) next.push_back(lerp(p, q, crossing(p, q)));
            }
            polygon.swap(next);
        };
        const float w = output_.width, h = output_.height;
        // From x = -10 to x = 30 the fraction is -10 / -40 = 0.25, which lands on x = 0.
        clip([](const Vertex& p) { return p.position.x >= 0; },
             [](const Vertex& p, const Vertex& q) { return p.position.x / (p.position.x - q.position.x); });
        clip([w](const Vertex& p) { return p.position.x <= w; },
             [w](const Vertex& p, const Vertex& q) {
                 return (p.position.x - w) / (p.position.x - q.position.x);
             });
        clip([](const Vertex& p) { return p.position.y >= 0; },
             [](const Vertex& p, const Vertex& q) { return p.position.y / (p.position.y - q.position.y); });
        clip([h](const Vertex& p) { return p.position.y <= h; },
             [h](const Vertex& p, const Vertex& q) {
                 return (p.position.y - h) / (p.position.y - q.position.y);
             });
        // The clipped polygon is convex, so a fan from its first corner covers it: five corners
        // make three triangles.
        for (size_t i = 1; i + 1 < polygon.size(); ++i) split(polygon[0], polygon[i], polygon[i + 1], 0);
    }

    void flush() {
        if (pending_.empty()) return;
        sink_.triangles(pending_);
        pending_.clear();
    }

  private:
    static bool insideTexture(const Vec2& t) {
        return t.x >= -kUvSlack && t.x <= 1 + kUvSlack && t.y >= -kUvSlack && t.y <= 1 + kUvSlack;
    }

    // Texels between the texture coordinates; false when that is not a single one wide.
    bool sourceRect(float uLow, float uHigh, float vLow, float vHigh, PixelRect& source) const {
        // Both ends are rounded and the width is their difference, so images side by side in one
        // texture meet at the same texel. On a 64-texel side, 0.25 to 0.5 gives texels 16 to 32.
        // The clamp absorbs the slack insideTexture() grants.
        auto texel = [](float t, int side) {
            return static_cast<int>(std::lround(std::clamp(t, 0.0f, 1.0f) * side));
        };
        source.x = texel(uLow, textureWidth_);
        source.w = texel(uHigh, textureWidth_) - source.x;
        source.y = texel(vLow, textureHeight_);
        source.h = texel(vHigh, textureHeight_) - source.y;
        return source.w > 0 && source.h > 0;
    }

    // Whether at least the set share of the corners' bounding box lies on the output.
    bool mostlyVisible(const Vertex* v, const std::array<int, 4>& corners) const {
        float minX = v[corners[0]].position.x, maxX = minX, minY = v[corners[0]].position.y, maxY = minY;
        for (int k : corners) {
            minX = std::min(minX, v[k].position.x), maxX = std::max(maxX, v[k].position.x);
            minY = std::min(minY, v[k].position.y), maxY = std::max(maxY, v[k].position.y);
        }
        const double seenW = std::min<double>(maxX, output_.width) - std::max(minX, 0.0f);
        const double seenH = std::min<double>(maxY, output_.height) - std::max(minY, 0.0f);
        // Needed before the product: two negative extents would multiply to a positive area.
        if (seenW <= 0 || seenH <= 0) return false;
        // The shares multiply, so a box half visible both ways shows a quarter and is refused.
        return seenW * seenH >=
               kMinTurnedCopyVisibleShare * (static_cast<double>(maxX) - minX) * (maxY - minY);
    }

    static double degrees(double radians) { return radians * (180.0 / 3.14159265358979323846); }

    // Angles a rounding error away from a right angle become it: SDL turns those exactly.
    static double snappedToRightAngle(double angle) {
        // 89.9996 becomes 90, while 89.99 stays as it is.
        const double right = 90.0 * std::round(angle / 90.0);
        return std::abs(angle - right) < kRightAngleSnap ? right : angle;
    }

    void emitCopy(QuadCopy quad) {
        PixelRect& d = quad.destination;
        if (d.w <= 0 || d.h <= 0) return;
        const int outW = static_cast<int>(output_.width), outH = static_cast<int>(output_.height);
        if (d.x + d.w <= 0 || d.y + d.h <= 0 || d.x >= outW || d.y >= outH) return;  // unseen
        // A copy reaching out by less than the guard keeps its full rectangle, because cutting
        // rounds the source to whole texels and can shift the image slightly.
        const bool far = d.x < -kCopyGuard || d.y < -kCopyGuard || d.x + d.w > outW + kCopyGuard ||
                         d.y + d.h > outH + kCopyGuard;
        if (far) {
            // Cut to the output, taking the matching part of the source (mirrored when flipped).
            auto cut = [](int& start, int& length, int limit, int& srcStart, int& srcLength, bool flip) {
                // Works on one axis. Start -8192 and length 16384 on an output of 1024 with 64
                // source texels gives 1/256 texel per pixel, so pixels 0 to 1024 show texels 32 to
                // 36, or 28 to 32 when flipped.
                const int low = std::max(start, 0), high = std::min(start + length, limit);
                // Plain colour has an empty source, so only its destination is cut.
                if (srcLength > 0) {
                    const double scale = static_cast<double>(srcLength) / length;
                    double from = (low - start) * scale, to = (high - start) * scale;
                    if (flip) {
                        const double f = srcLength - to;
                        to = srcLength - from;
                        from = f;
                    }
                    // Rounded outwards, so texels that are partly visible stay in.
                    const int newStart = srcStart + static_cast<int>(std::floor(from));
                    const int newEnd = srcStart + static_cast<int>(std::ceil(to));
                    srcStart = newStart;
                    srcLength = std::max(1, newEnd - newStart);
                }
                start = low;
                length = high - low;
            };
            cut(d.x, d.w, outW, quad.source.x, quad.source.w, quad.flipX);
            cut(d.y, d.h, outH, quad.source.y, quad.source.h, quad.flipY);
            if (d.w <= 0 || d.h <= 0) return;
        }
        flush();
        sink_.copy(quad);
    }

    // Halves the longest edge and recurses. With a limit of 131072, a right triangle with legs of
    // 600 has longest squared edges of 720000, 360000, 180000 and then 90000, so it ends as eight
    // triangles. Both halves keep the corner order and thus the winding.
    void split(const Vertex& a, const Vertex& b, const Vertex& c, int depth) {
        const double ab = lengthSquared(a, b), bc = lengthSquared(b, c), ca = lengthSquared(c, a);
        const double longest = std::max({ab, bc, ca});
        if (longest <= maxSideSquared_ || depth >= kMaxSplitDepth) {
            pending_.insert(pending_.end(), {a, b, c});
            return;
        }
        if (longest == ab) {
            const Vertex m = lerp(a, b, 0.5f);
            split(a, m, c, depth + 1);
            split(m, b, c, depth + 1);
        } else if (longest == bc) {
            const Vertex m = lerp(b, c, 0.5f);
            split(a, b, m, depth + 1);
            split(a, m, c, depth + 1);
        } else {
            const Vertex m = lerp(c, a, 0.5f);
            split(a, b, m, depth + 1);
            split(m, b, c, depth + 1);
        }
    }

    static double lengthSquared(const Vertex& p, const Vertex& q) {
        const double dx = static_cast<double>(p.position.x) - q.position.x;
        const double dy = static_cast<double>(p.position.y) - q.position.y;
        return dx * dx + dy * dy;
    }

    Size output_;
    int textureWidth_, textureHeight_;
    Sink& sink_;
    // In square pixels, compared with squared edge lengths so that no root is needed.
    double maxSideSquared_;
    // Clipped and split triangles not yet sent, three vertices each.
    std::vector<Vertex> pending_;
};

}  // namespace

void plan(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, Size output,
          int textureWidth, int textureHeight, Sink& sink) {
    if (!vertices || vertexCount <= 0) return;
    // Declared outside the branch because indices points into it for the rest of the call. No
    // index repeats in such a draw, so tryCopy() finds no shared corners and everything becomes
    // triangles.
    std::vector<int> sequential;
    if (!indices || indexCount <= 0) {
        sequential.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) sequential[i] = i;
        indices = sequential.data();
        indexCount = vertexCount;
    }
    // Leftover indices are ignored: eight of them make two triangles.
    const int triangles = indexCount / 3;
    // Checked before anything is sent, so a bad index near the end cannot leave the draw half
    // done.
    for (int i = 0; i < triangles * 3; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) return;  // a broken index list draws nothing
    Planner planner(output, textureWidth, textureHeight, sink);
    for (int t = 0; t < triangles; ++t) {
        const int* a = indices + 3 * t;
        if (t + 1 < triangles && planner.tryCopy(vertices, a, a + 3)) {
            // Skips the second triangle, which the copy already covers. After a refusal only the
            // first is drawn, and the second gets its own chance to pair with the next.
            ++t;
            continue;
        }
        planner.triangle(vertices[a[0]], vertices[a[1]], vertices[a[2]]);
    }
}

}  // namespace engine::render::sdl_geometry
