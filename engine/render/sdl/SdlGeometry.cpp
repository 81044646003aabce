// Copy detection, clipping and splitting of draw calls for the SDL renderer (see SdlGeometry.h).
#include "engine/render/sdl/SdlGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render::sdl_geometry {
namespace {

constexpr float kUvSlack = 1e-4f;    // texture coordinates a hair outside 0..1 still count as inside
constexpr float kClipMargin = 1.0f;  // triangles within a pixel of the output are not clipped
constexpr int kMaxSplitDepth = 24;   // each split halves the longest edge
constexpr int kMinBudgetSide = 256;  // colour interpolation counts like a 256-texel texture

bool finite(const Vertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.texCoord.x) &&
           std::isfinite(v.texCoord.y);
}

bool sameColor(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

uint8_t mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}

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
    start = static_cast<int>(std::ceil(low - 0.5f));
    length = static_cast<int>(std::ceil(high - 0.5f)) - start;
}

class Planner {
  public:
    Planner(Size output, int textureWidth, int textureHeight, Sink& sink)
        : output_(output), textureWidth_(textureWidth), textureHeight_(textureHeight), sink_(sink) {
        const double side = std::max({textureWidth, textureHeight, kMinBudgetSide});
        maxSideSquared_ = kTriangleBudget / side;
    }

    ~Planner() { flush(); }

    // Two triangles that tile an axis-aligned rectangle of one colour, with texture coordinates that
    // follow the axes: drawn as one copy. False when they are anything else.
    bool tryCopy(const Vertex* v, const int* a, const int* b) {
        std::array<int, 4> corners{a[0], a[1], a[2], -1};
        int shared = 0;
        for (int i = 0; i < 3; ++i) {
            if (b[i] == a[0] || b[i] == a[1] || b[i] == a[2]) {
                ++shared;
            } else {
                corners[3] = b[i];
            }
        }
        if (shared != 2 || corners[3] < 0 || a[0] == a[1] || a[1] == a[2] || a[0] == a[2]) return false;
        // The shared edge must be a diagonal, or the two triangles overlap instead of tiling.
        const Vertex* ends[2] = {nullptr, nullptr};
        int found = 0;
        for (int i = 0; i < 3; ++i)
            if (a[i] == b[0] || a[i] == b[1] || a[i] == b[2]) ends[found++] = &v[a[i]];
        if (ends[0]->position.x == ends[1]->position.x || ends[0]->position.y == ends[1]->position.y)
            return false;
        const Vertex& first = v[corners[0]];
        float minX = first.position.x, maxX = minX, minY = first.position.y, maxY = minY;
        for (int k : corners) {
            const Vertex& c = v[k];
            if (!finite(c) || !sameColor(c.color, first.color)) return false;
            minX = std::min(minX, c.position.x);
            maxX = std::max(maxX, c.position.x);
            minY = std::min(minY, c.position.y);
            maxY = std::max(maxY, c.position.y);
        }
        if (!(minX < maxX && minY < maxY)) return false;
        // Each corner of the rectangle exactly once, and one texture coordinate per edge.
        bool seen[2][2] = {{false, false}, {false, false}};
        float u[2] = {0, 0}, w[2] = {0, 0};
        bool uSet[2] = {false, false}, wSet[2] = {false, false};
        for (int k : corners) {
            const Vertex& c = v[k];
            const bool right = c.position.x == maxX, bottom = c.position.y == maxY;
            if ((!right && c.position.x != minX) || (!bottom && c.position.y != minY)) return false;
            if (seen[right][bottom]) return false;
            seen[right][bottom] = true;
            if (textureWidth_ > 0) {
                if (uSet[right] && u[right] != c.texCoord.x) return false;
                if (wSet[bottom] && w[bottom] != c.texCoord.y) return false;
                u[right] = c.texCoord.x;
                w[bottom] = c.texCoord.y;
                uSet[right] = wSet[bottom] = true;
                if (c.texCoord.x < -kUvSlack || c.texCoord.x > 1 + kUvSlack || c.texCoord.y < -kUvSlack ||
                    c.texCoord.y > 1 + kUvSlack)
                    return false;
            }
        }
        QuadCopy quad;
        quad.color = first.color;
        pixelSpan(minX, maxX, quad.destination.x, quad.destination.w);
        pixelSpan(minY, maxY, quad.destination.y, quad.destination.h);
        if (textureWidth_ > 0) {
            if (u[0] == u[1] || w[0] == w[1]) return false;  // a line of texels: leave it to the rasteriser
            quad.flipX = u[0] > u[1];
            quad.flipY = w[0] > w[1];
            const float uLow = std::clamp(std::min(u[0], u[1]), 0.0f, 1.0f);
            const float uHigh = std::clamp(std::max(u[0], u[1]), 0.0f, 1.0f);
            const float vLow = std::clamp(std::min(w[0], w[1]), 0.0f, 1.0f);
            const float vHigh = std::clamp(std::max(w[0], w[1]), 0.0f, 1.0f);
            quad.source.x = static_cast<int>(std::lround(uLow * textureWidth_));
            quad.source.w = static_cast<int>(std::lround(uHigh * textureWidth_)) - quad.source.x;
            quad.source.y = static_cast<int>(std::lround(vLow * textureHeight_));
            quad.source.h = static_cast<int>(std::lround(vHigh * textureHeight_)) - quad.source.y;
            if (quad.source.w <= 0 || quad.source.h <= 0) return false;
        }
        emitCopy(quad);
        return true;
    }

    void triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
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
        for (size_t i = 1; i + 1 < polygon.size(); ++i) split(polygon[0], polygon[i], polygon[i + 1], 0);
    }

    void flush() {
        if (pending_.empty()) return;
        sink_.triangles(pending_);
        pending_.clear();
    }

  private:
    void emitCopy(QuadCopy quad) {
        PixelRect& d = quad.destination;
        if (d.w <= 0 || d.h <= 0) return;
        const int outW = static_cast<int>(output_.width), outH = static_cast<int>(output_.height);
        if (d.x + d.w <= 0 || d.y + d.h <= 0 || d.x >= outW || d.y >= outH) return;  // unseen
        const bool far = d.x < -kCopyGuard || d.y < -kCopyGuard || d.x + d.w > outW + kCopyGuard ||
                         d.y + d.h > outH + kCopyGuard;
        if (far) {
            // Cut to the output, taking the matching part of the source (mirrored when flipped).
            auto cut = [](int& start, int& length, int limit, int& srcStart, int& srcLength, bool flip) {
                const int low = std::max(start, 0), high = std::min(start + length, limit);
                if (srcLength > 0) {
                    const double scale = static_cast<double>(srcLength) / length;
                    double from = (low - start) * scale, to = (high - start) * scale;
                    if (flip) {
                        const double f = srcLength - to;
                        to = srcLength - from;
                        from = f;
                    }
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
    double maxSideSquared_;
    std::vector<Vertex> pending_;
};

}  // namespace

void plan(const Vertex* vertices, int vertexCount, const int* indices, int indexCount, Size output,
          int textureWidth, int textureHeight, Sink& sink) {
    if (!vertices || vertexCount <= 0) return;
    std::vector<int> sequential;
    if (!indices || indexCount <= 0) {
        sequential.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) sequential[i] = i;
        indices = sequential.data();
        indexCount = vertexCount;
    }
    const int triangles = indexCount / 3;
    for (int i = 0; i < triangles * 3; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) return;  // a broken index list draws nothing
    Planner planner(output, textureWidth, textureHeight, sink);
    for (int t = 0; t < triangles; ++t) {
        const int* a = indices + 3 * t;
        if (t + 1 < triangles && planner.tryCopy(vertices, a, a + 3)) {
            ++t;
            continue;
        }
        planner.triangle(vertices[a[0]], vertices[a[1]], vertices[a[2]]);
    }
}

}  // namespace engine::render::sdl_geometry
