// Shape primitives of the manifest. Each draws into its region with the part's colour and a few
// tones derived from it; "frame" (the frame number of an animation) varies the animated ones.
// Geometry is expressed as fractions of the region so any size keeps its proportions.
#include "tools/assetgen/Shapes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "tools/assetgen/Vocabulary.h"

namespace assetgen {
namespace {

// Draws a manifest entry onto a canvas of the entry's size. The parts are taken in order; each
// primitive name is looked up in a table of painter functions, which split the region into simple
// forms and pass the canvas a pixel area with a test or strength for points in it. Later parts are
// drawn over earlier ones, so their order shapes the picture, and the label comes last. Painters
// share only the canvas; scattered marks are seeded from size and frame or from colour, so a
// repeated entry gets the same pattern.
constexpr double kPi = std::numbers::pi;
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kInk{32, 28, 40, 255};
constexpr Rgba kSkin{245, 203, 167, 255};
constexpr Rgba kGirlHair{110, 62, 40, 255};
constexpr Rgba kBoyHair{60, 42, 30, 255};
constexpr Rgba kLeafGreen{86, 170, 80, 255};
constexpr Rgba kTrunkBrown{120, 80, 50, 255};
constexpr Rgba kGold{250, 206, 70, 255};
// Compared with luminance(), which runs from 0 to 255. Above this value the label is dark with a
// light rim, otherwise light with a dark rim.
constexpr int kLuminanceForDarkText = 150;
// Limits only the scale that fittingScale works out; a "labelscale" option is used as given.
constexpr int kMaxLabelScale = 8;
// With the height share below, this limits the text to part of its area: in a box of 200 by 100
// the lines may be 172 pixels wide and 28 high in total.
constexpr double kLabelWidthShare = 0.86;
constexpr double kLabelHeightShare = 0.28;

struct Point {
    double x, y;
};

// The same rectangle as a Region but in doubles, so that parts can begin and end between pixels. y
// grows downwards, as in the image.
struct Box {
    double x, y, w, h;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double minSide() const { return std::min(w, h); }
    // A sub-box given in fractions of this one.
    Box part(double fx, double fy, double fw, double fh) const {
        // Offsets and sizes scale with the matching side: in a box at 10,20 of 100 by 50,
        // part(0.1, 0.2, 0.5, 0.4) is the box at 20,30 of 50 by 20.
        return {x + fx * w, y + fy * h, fw * w, fh * h};
    }
};

// Rounds outwards and adds a spare pixel on every side, so the area covers the whole form and the
// point test alone decides the edge. A box from x 2.3 with width 4 ends at 6.3, so the region
// starts at 1 and is 7 - 2 + 2 = 7 wide.
Region regionOf(const Box& box) {
    const int x0 = static_cast<int>(std::floor(box.x)), y0 = static_cast<int>(std::floor(box.y));
    return {x0 - 1, y0 - 1, static_cast<int>(std::ceil(box.x + box.w)) - x0 + 2,
            static_cast<int>(std::ceil(box.y + box.h)) - y0 + 2};
}

// t runs from 0 (all a) to 1 (all b) and must stay in that range, or a channel could leave the
// range of a byte. Alpha comes from a alone, so tinting a translucent colour leaves its opacity as
// it was.
Rgba mixed(Rgba a, Rgba b, double t) {
    auto channel = [t](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::lround(from + (to - from) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), a.a};
}
// Mixing with black scales the channels down: at the default share a channel of 200 becomes 130.
Rgba darker(Rgba c, double t = 0.35) {
    return mixed(c, Rgba{0, 0, 0, c.a}, t);
}
// Moves each channel part of the way to 255: at the default share 100 becomes 170.
Rgba lighter(Rgba c, double t = 0.45) {
    return mixed(c, Rgba{255, 255, 255, c.a}, t);
}
Rgba withAlpha(Rgba c, uint8_t alpha) {
    return {c.r, c.g, c.b, alpha};
}
// The weights add up to 1000, so white gives 255. Pure green gives 149, just under
// kLuminanceForDarkText, and so gets white text.
int luminance(Rgba c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// Both radii must differ from zero, since they are divisors. They are squared, so a negative
// radius acts like a positive one.
bool inEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
}
// The left and top edges belong to the box and the right and bottom ones do not, so two boxes that
// share an edge do not both claim a point on it.
bool inBox(double x, double y, const Box& b) {
    return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
}
// Moves the point to the nearest place in the box shrunk by the radius and measures how far it
// moved, which rounds the corners only. With a 10 by 10 box at the origin and radius 3, the point
// 1,1 moves to 3,3, and 8 is within 9; the point 0.5,0.5 gives 12.5 and is outside.
bool inRoundBox(double x, double y, const Box& b, double radius) {
    if (!inBox(x, y, b)) return false;
    // A radius over half the short side would turn the limits of the clamps below round, and
    // std::clamp needs the low one first.
    radius = std::min(radius, b.minSide() / 2);
    const double nx = std::clamp(x, b.x + radius, b.x + b.w - radius);
    const double ny = std::clamp(y, b.y + radius, b.y + b.h - radius);
    return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
}
// Counts the edges crossed by a ray going right; an odd number means inside. j trails i and starts
// at the last point, so the outline closes itself.
bool inPolygon(double x, double y, const std::vector<Point>& points) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        // The first condition holds only when the edge's ends lie on different sides of y. That
        // skips horizontal edges, so the division cannot be by zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}
// t is the point's projection onto the line, held to 0 to 1 so that beyond an end the distance is
// taken to the end point. This gives the line round caps. When both ends coincide t is 0 and the
// form is a circle.
bool nearSegment(double x, double y, Point a, Point b, double halfWidth) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double t =
        lengthSquared > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / lengthSquared, 0.0, 1.0) : 0;
    const double px = a.x + t * dx - x, py = a.y + t * dy - y;
    return px * px + py * py <= halfWidth * halfWidth;
}
// Starts straight up, as y grows downwards, and alternates between the two radii. Five tips give
// ten points, 36 degrees apart.
std::vector<Point> starPoints(double cx, double cy, double outer, double inner, int tips, double turn = 0) {
    std::vector<Point> points;
    for (int i = 0; i < tips * 2; ++i) {
        const double angle = -kPi / 2 + turn + i * kPi / tips;
        const double r = i % 2 == 0 ? outer : inner;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

// Deterministic pseudo-random numbers so repeated runs write identical files.
class Scatter {
  public:
    // The sum wraps as unsigned arithmetic does. The added constant makes seed 0 start at 12345;
    // the steps in next() would leave a state of zero at zero.
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    // Three shift and xor steps move the state on, and its last five decimal digits become a value
    // from 0 to 0.99999. Callers share one sequence, so adding or reordering a draw changes all
    // the marks that follow.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (state_ % 100000) / 100000.0;
    }

  private:
    uint32_t state_;
};

// Holds a reference to a canvas it does not own, so the canvas must outlive it. The point tests
// capture their arguments by reference and are meaningful only during the call that passes them.
struct Brush {
    Canvas& canvas;
    void ellipse(const Box& b, Rgba c) {
        canvas.fill(regionOf(b), c,
                    [&](double x, double y) { return inEllipse(x, y, b.cx(), b.cy(), b.w / 2, b.h / 2); });
    }
    void roundBox(const Box& b, Rgba c, double radius) {
        canvas.fill(regionOf(b), c, [&](double x, double y) { return inRoundBox(x, y, b, radius); });
    }
    void box(const Box& b, Rgba c) {
        canvas.fill(regionOf(b), c, [&](double x, double y) { return inBox(x, y, b); });
    }
    // Needs at least one point, since the first one seeds the bounds.
    void polygon(const std::vector<Point>& points, Rgba c) {
        double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
        for (const Point& p : points) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        canvas.fill(regionOf({x0, y0, x1 - x0, y1 - y0}), c,
                    [&](double x, double y) { return inPolygon(x, y, points); });
    }
    // The bounds grow by half the width on every side to make room for the round ends: from x 10
    // to 30 with width 4 they start at 8 and are 24 wide.
    void segment(Point a, Point b, double width, Rgba c) {
        const double r = width / 2;
        const Box bounds{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::abs(a.x - b.x) + width,
                         std::abs(a.y - b.y) + width};
        canvas.fill(regionOf(bounds), c, [&](double x, double y) { return nearSegment(x, y, a, b, r); });
    }
    // Keeps the points inside the outer ellipse but outside an inner one. The thickness must stay
    // below half of either side, because inEllipse reads a negative inner radius as a positive
    // one.
    void ring(const Box& b, Rgba c, double thickness) {
        canvas.fill(regionOf(b), c, [&](double x, double y) {
            return inEllipse(x, y, b.cx(), b.cy(), b.w / 2, b.h / 2) &&
                   !inEllipse(x, y, b.cx(), b.cy(), b.w / 2 - thickness, b.h / 2 - thickness);
        });
    }
};

using Painter = void (*)(Brush&, const Box&, Rgba, int frame);

// Taken from the short side, so long and flat boxes do not get oversized corners: a box of 100 by
// 50 gets 9.
double cornerRadius(const Box& b) {
    return b.minSide() * 0.18;
}

void paintRect(Brush& brush, const Box& b, Rgba c, int) {
    brush.box(b, c);
}
void paintRoundRect(Brush& brush, const Box& b, Rgba c, int) {
    brush.roundBox(b, c, cornerRadius(b));
}
void paintEllipse(Brush& brush, const Box& b, Rgba c, int) {
    brush.ellipse(b, c);
}

// Lays down the gradient one pixel row at a time, from a light tint at the top to the colour
// itself at the bottom, and then the circles over it.
void paintBackground(Brush& brush, const Box& b, Rgba c, int) {
    const Rgba top = lighter(c, 0.55);
    for (int row = static_cast<int>(b.y); row < static_cast<int>(b.y + b.h); ++row) {
        // Dividing by the height less one lets the last row reach the full colour: five rows give
        // 0, 0.25, 0.5, 0.75 and 1. The lower limit of 1 avoids a division by zero for a single
        // row.
        const double t = (row - b.y) / std::max(1.0, b.h - 1);
        brush.canvas.fillRect({static_cast<int>(b.x), row, static_cast<int>(b.w), 1}, mixed(top, c, t));
    }
    // A few soft circles so a background is recognisable behind the other nodes.
    Scatter scatter(static_cast<uint32_t>(c.r * 65536 + c.g * 256 + c.b));
    // The seed is the colour packed into 24 bits, so backgrounds of one colour have the same
    // pattern at the same relative places, whatever their size. A centre can lie close to an edge,
    // so a circle may reach past the region.
    for (int i = 0; i < 7; ++i) {
        const double r = b.minSide() * (0.05 + 0.07 * scatter.next());
        const double x = b.x + b.w * scatter.next(), y = b.y + b.h * scatter.next();
        brush.ellipse({x - r, y - r, 2 * r, 2 * r}, withAlpha(kWhite, 50));
    }
}

void paintStar(Brush& brush, const Box& b, Rgba c, int) {
    const double outer = b.minSide() / 2;
    // The lower tips of a five-pointed star reach only 0.81 of the radius down, while the top tip
    // reaches all of it. Moving the centre down by 0.08 leaves nearly equal gaps, about 0.08 above
    // and 0.11 below in a square region.
    brush.polygon(starPoints(b.cx(), b.cy() + outer * 0.08, outer, outer * 0.45, 5), c);
}

// Fills the points that satisfy (u² + v² - 1)³ <= u²v³, a well-known heart curve, after mapping
// the region onto its coordinates.
void paintHeart(Brush& brush, const Box& b, Rgba c, int) {
    brush.canvas.fill(regionOf(b), c, [&](double x, double y) {
        const double u = (x - b.cx()) / (b.w / 2) * 1.15;
        // v has to fall as y grows, or the heart would stand on its head. It runs from 1.2 at the
        // top edge to -1.1 at the bottom, and the tip, at v = -1, lies just above the bottom edge.
        const double v = 1.2 - (y - b.y) / b.h * 2.3;
        const double a = u * u + v * v - 1;
        return a * a * a - u * u * v * v * v <= 0;
    });
}

void paintTriangle(Brush& brush, const Box& b, Rgba c, int) {
    brush.polygon({{b.cx(), b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}}, c);
}

void paintTriangleDown(Brush& brush, const Box& b, Rgba c, int) {
    brush.polygon({{b.x, b.y}, {b.x + b.w, b.y}, {b.cx(), b.y + b.h}}, c);
}

void paintTriangleRight(Brush& brush, const Box& b, Rgba c, int) {
    brush.polygon({{b.x, b.y}, {b.x + b.w, b.cy()}, {b.x, b.y + b.h}}, c);
}

void paintDiamond(Brush& brush, const Box& b, Rgba c, int) {
    brush.polygon({{b.cx(), b.y}, {b.x + b.w, b.cy()}, {b.cx(), b.y + b.h}, {b.x, b.cy()}}, c);
}

// Works from back to front. The walls begin at 0.42 of the height and the roof ends at 0.47, so
// the overlap hides any gap. Only walls, roof and chimney follow the given colour; door and
// windows have fixed ones.
void paintHouse(Brush& brush, const Box& b, Rgba c, int) {
    const Box walls = b.part(0.14, 0.42, 0.72, 0.56);
    brush.roundBox(walls, c, walls.minSide() * 0.06);
    brush.polygon({{b.cx(), b.y + 0.02 * b.h}, {b.x + b.w, b.y + 0.47 * b.h}, {b.x, b.y + 0.47 * b.h}},
                  darker(c));
    // Its foot at 0.32 lies below the roof's slope, which is at about 0.27 under the outer corner,
    // so the chimney does not float.
    brush.box(b.part(0.68, 0.10, 0.10, 0.22), darker(c, 0.5));  // chimney
    brush.roundBox(b.part(0.42, 0.70, 0.16, 0.28), kTrunkBrown, b.w * 0.04);
    brush.roundBox(b.part(0.20, 0.52, 0.14, 0.14), Rgba{190, 230, 255, 255}, b.w * 0.02);
    brush.roundBox(b.part(0.66, 0.52, 0.14, 0.14), Rgba{190, 230, 255, 255}, b.w * 0.02);
}

void paintCloud(Brush& brush, const Box& b, Rgba c, int) {
    brush.ellipse(b.part(0.0, 0.40, 1.0, 0.60), c);
    brush.ellipse(b.part(0.12, 0.15, 0.40, 0.70), c);
    brush.ellipse(b.part(0.40, 0.0, 0.45, 0.85), c);
}

// The trunk goes first because the crown has to cover its top: the trunk starts at 0.55 of the
// height and the two side ellipses reach down to 0.70.
void paintTree(Brush& brush, const Box& b, Rgba c, int) {
    brush.box(b.part(0.42, 0.55, 0.16, 0.45), kTrunkBrown);
    brush.ellipse(b.part(0.05, 0.25, 0.55, 0.45), c);
    brush.ellipse(b.part(0.40, 0.25, 0.55, 0.45), c);
    brush.ellipse(b.part(0.18, 0.0, 0.64, 0.55), lighter(c, 0.15));
}

void paintBird(Brush& brush, const Box& b, Rgba c, int frame) {
    // The wing tip runs through five heights over the five frames of a wing beat.
    const double beat = std::cos(2 * kPi * (std::max(frame, 1) - 1) / 5.0);
    brush.ellipse(b.part(0.15, 0.40, 0.60, 0.38), c);
    brush.ellipse(b.part(0.62, 0.28, 0.28, 0.36), c);
    brush.polygon({{b.x + 0.88 * b.w, b.y + 0.40 * b.h},
                   {b.x + b.w, b.y + 0.48 * b.h},
                   {b.x + 0.88 * b.w, b.y + 0.55 * b.h}},
                  kGold);
    brush.ellipse(b.part(0.74, 0.36, 0.07, 0.10), kInk);
    const Point shoulder{b.x + 0.45 * b.w, b.y + 0.55 * b.h};
    // A positive beat lifts the tip, as y grows downwards. Frames 0 and 1 put it at 0.05 of the
    // height, frames 2 and 5 at about 0.36, and frames 3 and 4 at about 0.86, below the shoulder
    // at 0.55.
    const Point tip{b.x + 0.25 * b.w, b.y + (0.50 - 0.45 * beat) * b.h};
    brush.segment(shoulder, tip, b.h * 0.22, darker(c, 0.2));
    brush.polygon(
        {{b.x, b.y + 0.50 * b.h}, {b.x + 0.20 * b.w, b.y + 0.52 * b.h}, {b.x + 0.02 * b.w, b.y + 0.72 * b.h}},
        darker(c, 0.2));
}

void paintLock(Brush& brush, const Box& b, Rgba c, int) {
    // A full ring is drawn, and the body, which starts at 0.40 of the height, then covers its
    // lower part so that only the arch shows.
    brush.ring(b.part(0.22, 0.02, 0.56, 0.62), darker(c, 0.25), b.minSide() * 0.09);
    const Box body = b.part(0.08, 0.40, 0.84, 0.58);
    brush.roundBox(body, c, body.minSide() * 0.15);
    brush.ellipse(b.part(0.43, 0.55, 0.14, 0.14), kInk);
    brush.box(b.part(0.47, 0.62, 0.06, 0.20), kInk);
}

// A circle resting on the bottom edge, with a triangle from its upper part to the top edge. Its
// radius is held by both sides, so neither a narrow nor a flat region is exceeded.
void paintDrop(Brush& brush, const Box& b, Rgba c, int) {
    const double r = std::min(b.w / 2, b.h * 0.36);
    const double cy = b.y + b.h - r;
    brush.canvas.fill(regionOf(b), c, [&](double x, double y) {
        if (inEllipse(x, y, b.cx(), cy, r, r)) return true;
        // The lower corners sit at 0.92 and 0.35 of the radius from the centre, just inside the
        // circle, so the two forms join without a notch.
        return inPolygon(
            x, y, {{b.cx(), b.y}, {b.cx() + r * 0.92, cy - r * 0.35}, {b.cx() - r * 0.92, cy - r * 0.35}});
    });
    brush.ellipse({b.cx() - r * 0.45, cy - r * 0.35, r * 0.35, r * 0.45}, withAlpha(kWhite, 170));
}

void paintBubble(Brush& brush, const Box& b, Rgba c, int) {
    // The inside has 45 percent of the colour's own alpha, so 255 becomes 114, while the rim keeps
    // the full value and stays clear.
    brush.ellipse(b, withAlpha(c, static_cast<uint8_t>(c.a * 0.45)));
    brush.ring(b, c, std::max(1.5, b.minSide() * 0.07));
    brush.ellipse(b.part(0.22, 0.18, 0.22, 0.18), withAlpha(kWhite, 220));
}

// Uses shade, whose callback gives a strength where the other painters give yes or no: 1 in the
// centre, about 0.35 half way out and 0 at the rim.
void paintGlow(Brush& brush, const Box& b, Rgba c, int) {
    brush.canvas.shade(regionOf(b), c, [&](double x, double y) {
        const double u = (x - b.cx()) / (b.w / 2), v = (y - b.cy()) / (b.h / 2);
        const double d = std::sqrt(u * u + v * v);
        // The test for the rim comes first because a negative base with the exponent 1.5 would
        // give NaN.
        return d >= 1 ? 0.0 : std::pow(1 - d, 1.5);
    });
}

void paintDots(Brush& brush, const Box& b, Rgba c, int frame) {
    // The frame number is part of the seed, so each frame of an animation scatters its dots anew,
    // while the same size and frame repeat the same picture.
    Scatter scatter(static_cast<uint32_t>(b.w * 31 + b.h * 17 + frame));
    // One try for every 700 square pixels, but at least six: a region of 140 by 100 gets 20.
    const int count = std::max(6, static_cast<int>(b.w * b.h / 700));
    const double dot = std::clamp(b.minSide() * 0.02, 1.5, 5.0);
    for (int i = 0; i < count; ++i) {
        const double u = scatter.next() * 2 - 1, v = scatter.next() * 2 - 1;
        // Points are drawn from a square, and those outside the inscribed circle are dropped
        // without another try. About three quarters remain, with their centres within the region's
        // ellipse.
        if (u * u + v * v > 1) continue;
        const double r = dot * (0.6 + 0.8 * scatter.next());
        brush.ellipse({b.cx() + u * b.w / 2 - r, b.cy() + v * b.h / 2 - r, 2 * r, 2 * r}, c);
    }
}

// Seeded by size and frame like the dots, but with other factors, so both primitives in one region
// do not simply share a seed.
void paintHairs(Brush& brush, const Box& b, Rgba c, int frame) {
    Scatter scatter(static_cast<uint32_t>(b.w * 7 + b.h * 13 + frame));
    const int count = std::max(8, static_cast<int>(b.w * b.h / 500));
    for (int i = 0; i < count; ++i) {
        const double x = b.x + b.w * (0.1 + 0.8 * scatter.next()),
                     y = b.y + b.h * (0.05 + 0.9 * scatter.next());
        // Length (10 to 18) and lean (up to 4 either way) are in pixels and not in fractions, so
        // hairs keep their size in a larger region and only their number grows. One rooted near
        // the top edge can reach above the region.
        const double length = 10 + 8 * scatter.next(), lean = (scatter.next() - 0.5) * 8;
        brush.segment({x, y}, {x + lean, y - length}, 1.8, c);
    }
}

void paintFrame(Brush& brush, const Box& b, Rgba c, int) {
    const double t = std::max(6.0, b.minSide() * 0.08);
    const double radius = cornerRadius(b);
    const Box inner{b.x + t, b.y + t, b.w - 2 * t, b.h - 2 * t};
    brush.canvas.fill(regionOf(b), c, [&](double x, double y) {
        // The inner corner radius is the outer one less the band's thickness, which keeps the band
        // equally wide round the corners. With a short side of 200 the band is 16 and the radii
        // are 36 and 20; in small frames the inner radius stops at 0.
        return inRoundBox(x, y, b, radius) && !inRoundBox(x, y, inner, std::max(0.0, radius - t));
    });
}

// The phone's body with its speaker and home button; its screen is cut with "clear", sized to what
// shows through it.
void paintPhone(Brush& brush, const Box& b, Rgba c, int) {
    brush.roundBox(b, c, b.w * 0.12);
    brush.roundBox(b.part(0.38, 0.025, 0.24, 0.015), darker(c, 0.5), b.w * 0.01);
    brush.ring(b.part(0.45, 0.938, 0.10, 0.05), lighter(c), b.w * 0.008);
}

// Makes the region fully transparent: a window in what the earlier parts drew.
void paintClear(Brush& brush, const Box& b, Rgba, int) {
    // The region handed over is wider than the box, so the test is what keeps the cut to the box
    // itself. The colour is ignored, and parts listed later can draw in the window again.
    brush.canvas.clear(regionOf(b), [&](double x, double y) { return inBox(x, y, b); });
}

void paintButton(Brush& brush, const Box& b, Rgba c, int) {
    brush.ellipse(b, c);
    brush.ring(b.part(0.05, 0.05, 0.90, 0.90), withAlpha(kWhite, 230), b.minSide() * 0.05);
    brush.ellipse(b.part(0.25, 0.12, 0.50, 0.22), withAlpha(kWhite, 70));
}

// The border is what remains visible of a white plate under a smaller coloured one. With a short
// side of 100 the border is 8 wide and the corner radii are 18 and 10.
void paintBadge(Brush& brush, const Box& b, Rgba c, int) {
    brush.roundBox(b, kWhite, cornerRadius(b));
    const double t = std::max(2.0, b.minSide() * 0.08);
    brush.roundBox({b.x + t, b.y + t, b.w - 2 * t, b.h - 2 * t}, c, cornerRadius(b) - t);
}

void paintArrow(Brush& brush, const Box& b, Rgba c, bool pointsLeft) {
    const double dir = pointsLeft ? -1 : 1;
    // dir mirrors every offset about the centre, so one set of numbers serves both directions.
    const double tipX = b.cx() + dir * 0.40 * b.w, backX = b.cx() - dir * 0.05 * b.w;
    brush.polygon({{tipX, b.cy()}, {backX, b.y + 0.15 * b.h}, {backX, b.y + 0.85 * b.h}}, c);
    // A box needs its left edge, which is the tail end when pointing right and the back of the
    // head when pointing left; min picks the right one. Either way the shaft meets the head at
    // backX.
    brush.box(
        {std::min(backX, b.cx() - dir * 0.38 * b.w), b.cy() - 0.12 * b.h, std::abs(0.33 * b.w), 0.24 * b.h},
        c);
}
void paintArrowLeft(Brush& brush, const Box& b, Rgba c, int) {
    paintArrow(brush, b, c, true);
}
void paintArrowRight(Brush& brush, const Box& b, Rgba c, int) {
    paintArrow(brush, b, c, false);
}

void paintSpinner(Brush& brush, const Box& b, Rgba c, int frame) {
    constexpr int kDots = 8;
    const double r = b.minSide() * 0.38, dot = b.minSide() * 0.09;
    for (int i = 0; i < kDots; ++i) {
        // The first dot is at the top and the others follow clockwise, since y grows downwards.
        const double angle = -kPi / 2 + i * 2 * kPi / kDots;
        // With eight dots the remainder picks two opposite ones: frames 0 and 1 light dots 0 and
        // 4, frame 2 lights 1 and 5, and frame 5 looks like frame 1 again.
        const bool lit = i % 4 == (std::max(frame, 1) - 1) % 4;  // one lit dot per quarter, moving each frame
        const double size = lit ? dot * 1.5 : dot;
        brush.ellipse(
            {b.cx() + r * std::cos(angle) - size, b.cy() + r * std::sin(angle) - size, 2 * size, 2 * size},
            lit ? c : withAlpha(lighter(c, 0.5), 150));
    }
}

// Figures: head on top, body, limbs; the walk phase swings legs and arms from frame to frame.
void paintFigure(Brush& brush, const Box& b, Rgba c, int frame, bool girl) {
    // Frame 0, the value without a "frame" option, stands still. Frames 1 to 5 form one cycle:
    // frame 1 gives about 0.95, frame 4 about -0.95 and frame 5 is back at 0.
    const double swing = frame > 0 ? std::sin(2 * kPi * frame / 5.0) : 0.0;
    // The smaller share wins, so the head fits both tall and wide regions: with 100 by 200 the
    // radius is 24 from the height, not 26 from the width.
    const double headR = std::min(b.h * 0.12, b.w * 0.26);
    const double headCy = b.y + headR * 1.15;
    const double limb = b.w * 0.09;
    const Point hip{b.cx(), b.y + 0.62 * b.h};
    const double footY = b.y + 0.97 * b.h;
    const Rgba legColour = girl ? kSkin : darker(c, 0.45);
    // The feet mirror each other: with a swing near 1 they meet under the hip, and near -1 they
    // stand about 0.24 of the width to each side.
    brush.segment({hip.x - 0.08 * b.w, hip.y}, {hip.x - 0.12 * b.w + swing * 0.12 * b.w, footY}, limb * 1.2,
                  legColour);
    brush.segment({hip.x + 0.08 * b.w, hip.y}, {hip.x + 0.12 * b.w - swing * 0.12 * b.w, footY}, limb * 1.2,
                  legColour);
    // The shoes repeat the swing term of their leg, so a change to one must be made to the other
    // or the shoe leaves the foot.
    brush.ellipse({hip.x - 0.22 * b.w + swing * 0.12 * b.w, footY - 0.03 * b.h, 0.18 * b.w, 0.05 * b.h},
                  kInk);
    brush.ellipse({hip.x + 0.04 * b.w - swing * 0.12 * b.w, footY - 0.03 * b.h, 0.18 * b.w, 0.05 * b.h},
                  kInk);
    const double shoulderY = headCy + headR * 1.15;
    // The hands move outwards when the feet move inwards, as the sign is opposite. The arms come
    // before the clothes, which then cover the joints at the shoulders.
    brush.segment({b.cx() - 0.2 * b.w, shoulderY + 0.02 * b.h},
                  {b.x + 0.1 * b.w - swing * 0.08 * b.w, b.y + 0.55 * b.h}, limb, kSkin);
    brush.segment({b.cx() + 0.2 * b.w, shoulderY + 0.02 * b.h},
                  {b.x + 0.9 * b.w + swing * 0.08 * b.w, b.y + 0.55 * b.h}, limb, kSkin);
    // Both garments reach below the hip at 0.62 of the height, the dress to 0.72 and the shirt to
    // 0.65, and so hide where the legs begin.
    if (girl) {
        brush.polygon({{b.cx() - 0.2 * b.w, shoulderY},
                       {b.cx() + 0.2 * b.w, shoulderY},
                       {b.cx() + 0.42 * b.w, b.y + 0.72 * b.h},
                       {b.cx() - 0.42 * b.w, b.y + 0.72 * b.h}},
                      c);
    } else {
        brush.roundBox({b.cx() - 0.22 * b.w, shoulderY, 0.44 * b.w, hip.y - shoulderY + 0.03 * b.h}, c,
                       0.06 * b.w);
    }
    const Rgba hair = girl ? kGirlHair : kBoyHair;
    // The long hair must come before the head: the face covers its middle and leaves it visible at
    // the sides and below.
    if (girl)
        brush.roundBox({b.cx() - headR * 1.15, headCy - headR * 0.6, headR * 2.3, headR * 2.0}, hair,
                       headR * 0.5);
    brush.ellipse({b.cx() - headR, headCy - headR, 2 * headR, 2 * headR}, kSkin);
    // The fringe comes after the head and lies on it. It is an ellipse a little wider than the
    // head, cut off level above the eyes.
    brush.canvas.fill(regionOf({b.cx() - headR * 1.1, headCy - headR * 1.25, headR * 2.2, headR * 1.0}), hair,
                      [&](double x, double y) {
                          return y < headCy - headR * 0.35 &&
                                 inEllipse(x, y, b.cx(), headCy - headR * 0.2, headR * 1.08, headR * 1.0);
                      });
    brush.ellipse({b.cx() - headR * 0.45, headCy - headR * 0.05, headR * 0.2, headR * 0.26}, kInk);
    brush.ellipse({b.cx() + headR * 0.25, headCy - headR * 0.05, headR * 0.2, headR * 0.26}, kInk);
    // Only the half below the centre of a small ellipse is kept, which gives a smile with a
    // straight upper edge.
    brush.canvas.fill(regionOf({b.cx() - headR * 0.4, headCy + headR * 0.3, headR * 0.8, headR * 0.3}),
                      Rgba{200, 70, 90, 255}, [&](double x, double y) {
                          return y > headCy + headR * 0.38 &&
                                 inEllipse(x, y, b.cx(), headCy + headR * 0.38, headR * 0.35, headR * 0.22);
                      });
}
void paintGirl(Brush& brush, const Box& b, Rgba c, int frame) {
    paintFigure(brush, b, c, frame, true);
}
void paintBoy(Brush& brush, const Box& b, Rgba c, int frame) {
    paintFigure(brush, b, c, frame, false);
}

// Face features come in pairs at the two ends of their region.
void paintEyes(Brush& brush, const Box& b, Rgba c, int) {
    brush.ellipse(b.part(0.0, 0.0, 0.4, 1.0), c);
    brush.ellipse(b.part(0.6, 0.0, 0.4, 1.0), c);
}

void paintIrises(Brush& brush, const Box& b, Rgba c, int) {
    // Each eye takes 0.4 of the width, which leaves a gap of 0.2 between them; the second one
    // starts at 0.6.
    for (const double left : {0.0, 0.6}) {
        const Box eye = b.part(left, 0.0, 0.4, 1.0);
        brush.ellipse(eye, kWhite);
        // The iris is sized by the eye's height alone, so the eye must be at least 0.9 times as
        // wide as high for the iris to stay on the white.
        const double r = eye.h * 0.45;
        brush.ellipse({eye.cx() - r, eye.cy() - r, 2 * r, 2 * r}, c);
        brush.ellipse({eye.cx() - r * 0.45, eye.cy() - r * 0.45, r * 0.9, r * 0.9}, kInk);
        brush.ellipse({eye.cx() - r * 0.1, eye.cy() - r * 0.6, r * 0.35, r * 0.35}, kWhite);
    }
}

void paintLashes(Brush& brush, const Box& b, Rgba c, int) {
    for (const double left : {0.0, 0.6}) {
        const Box eye = b.part(left, 0.0, 0.4, 1.0);
        brush.ellipse(eye.part(0.0, 0.6, 1.0, 0.4), c);
        for (int i = 0; i < 5; ++i) {
            // The five lashes sit at 0.15 to 0.85 of the eye's width. The offset from 0.5 also
            // sets the lean, so the middle one is upright and the outer ones fan out.
            const double t = 0.15 + 0.175 * i;
            const Point root{eye.x + t * eye.w, eye.y + 0.7 * eye.h};
            brush.segment(root, {root.x + (t - 0.5) * eye.w * 0.35, eye.y + 0.05 * eye.h},
                          std::max(2.0, eye.w * 0.05), c);
        }
    }
}

// Two circles as wide as the region is high, one at each end. They overlap when the region is
// narrower than twice its height.
void paintPair(Brush& brush, const Box& b, Rgba c, int) {
    brush.ellipse({b.x, b.y, b.h, b.h}, c);
    brush.ellipse({b.x + b.w - b.h, b.y, b.h, b.h}, c);
}

void paintEarrings(Brush& brush, const Box& b, Rgba c, int) {
    const double stud = b.h * 0.22;
    for (const double cx : {b.x + stud, b.x + b.w - stud}) {
        brush.ellipse({cx - stud * 0.6, b.y, stud * 1.2, stud * 1.2}, kGold);
        // The link ends at 0.55 of the height and the pendant begins at 0.45, so they overlap; the
        // pendant is drawn later and covers the end.
        brush.segment({cx, b.y + stud}, {cx, b.y + b.h * 0.55}, std::max(2.0, stud * 0.25), kGold);
        brush.polygon({{cx, b.y + b.h * 0.45},
                       {cx + stud, b.y + b.h * 0.72},
                       {cx, b.y + b.h},
                       {cx - stud, b.y + b.h * 0.72}},
                      c);
    }
}

void paintLips(Brush& brush, const Box& b, Rgba c, int) {
    const double cy = b.y + b.h * 0.45;
    brush.canvas.fill(regionOf(b), c, [&](double x, double y) {
        // The lower lip is one wide half ellipse. The upper lip joins two narrower ones, each 0.6
        // of the width, whose overlap in the middle leaves the dip between two peaks. Both halves
        // meet at cy.
        if (y >= cy) return inEllipse(x, y, b.cx(), cy, b.w / 2, b.h * 0.55);
        return inEllipse(x, y, b.cx() - b.w * 0.2, cy, b.w * 0.3, b.h * 0.42) ||
               inEllipse(x, y, b.cx() + b.w * 0.2, cy, b.w * 0.3, b.h * 0.42);
    });
    brush.segment({b.x + b.w * 0.12, cy}, {b.x + b.w * 0.88, cy}, std::max(1.5, b.h * 0.06), darker(c, 0.4));
}

// A half ellipse forms the cap and two strands hang at the sides. They start at 0.25 of the
// height, inside the cap, so no gap shows; the middle below the cap is left as earlier parts drew
// it.
void paintHair(Brush& brush, const Box& b, Rgba c, int) {
    const double capCy = b.y + b.h * 0.3;
    brush.canvas.fill(regionOf(b.part(0, 0, 1, 0.32)), c, [&](double x, double y) {
        return y <= capCy + 1 && inEllipse(x, y, b.cx(), capCy, b.w / 2, b.h * 0.3);
    });
    brush.roundBox(b.part(0.0, 0.25, 0.18, 0.75), c, b.w * 0.06);
    brush.roundBox(b.part(0.82, 0.25, 0.18, 0.75), c, b.w * 0.06);
    brush.segment({b.x + b.w * 0.3, b.y + b.h * 0.1}, {b.x + b.w * 0.55, b.y + b.h * 0.05}, b.h * 0.03,
                  lighter(c, 0.35));
}

void paintCrown(Brush& brush, const Box& b, Rgba c, int) {
    brush.roundBox(b.part(0.0, 0.62, 1.0, 0.38), c, b.h * 0.08);
    for (int i = 0; i < 5; ++i) {
        const double left = i * 0.2;
        // The tips rise towards the middle: 0.3, 0.2, 0, 0.2 and 0.3 of the height below the top
        // edge. The spikes end at 0.66, inside the band that starts at 0.62.
        const double top = i == 2 ? 0.0 : (i % 2 ? 0.2 : 0.3);
        brush.polygon({{b.x + (left + 0.1) * b.w, b.y + top * b.h},
                       {b.x + (left + 0.2) * b.w, b.y + 0.66 * b.h},
                       {b.x + left * b.w, b.y + 0.66 * b.h}},
                      c);
        const double gem = b.h * 0.11;
        // A jewel is centred a little below its tip. The one in the middle still reaches 0.055 of
        // the height above the region, so a crown at the very top of an image has it cut.
        brush.ellipse({b.x + (left + 0.1) * b.w - gem, b.y + top * b.h - gem * 0.5, 2 * gem, 2 * gem},
                      Rgba{240, 90, 150, 255});
    }
}

void paintDress(Brush& brush, const Box& b, Rgba c, int) {
    brush.roundBox(b.part(0.24, 0.0, 0.52, 0.38), c, b.w * 0.06);
    brush.polygon({{b.x + 0.26 * b.w, b.y + 0.34 * b.h},
                   {b.x + 0.74 * b.w, b.y + 0.34 * b.h},
                   {b.x + b.w, b.y + b.h},
                   {b.x, b.y + b.h}},
                  c);
    // The belt covers 0.34 to 0.40 of the height, where the bodice and the skirt overlap, and so
    // hides the seam.
    brush.box(b.part(0.25, 0.34, 0.5, 0.06), darker(c, 0.3));
    brush.segment({b.x + 0.1 * b.w, b.y + 0.93 * b.h}, {b.x + 0.9 * b.w, b.y + 0.93 * b.h}, b.h * 0.03,
                  lighter(c, 0.4));
}

// Two shoes of 0.44 of the width leave a gap of 0.12. The sole is placed in fractions of the shoe,
// not of the whole region.
void paintShoes(Brush& brush, const Box& b, Rgba c, int) {
    for (const double left : {0.0, 0.56}) {
        const Box shoe = b.part(left, 0.0, 0.44, 1.0);
        brush.roundBox(shoe, c, shoe.h * 0.45);
        brush.box(shoe.part(0.05, 0.8, 0.9, 0.2), darker(c, 0.45));
    }
}

void paintFlower(Brush& brush, const Box& b, Rgba c, int) {
    const double size = std::min(b.w, b.h * 0.6);
    const Point centre{b.cx(), b.y + size / 2};
    // The stem starts at the flower's centre and must be drawn first, so that petals and middle
    // cover its upper end.
    brush.segment(centre, {b.cx(), b.y + b.h}, std::max(3.0, size * 0.08), kLeafGreen);
    const double petal = size * 0.22;
    for (int i = 0; i < 5; ++i) {
        const double angle = -kPi / 2 + i * 2 * kPi / 5;
        // The petals' centres lie 0.27 of the size out and their radius is 0.22, so the blossom
        // reaches 0.49 and stays within its square.
        const Point p{centre.x + size * 0.27 * std::cos(angle), centre.y + size * 0.27 * std::sin(angle)};
        brush.ellipse({p.x - petal, p.y - petal, 2 * petal, 2 * petal}, c);
    }
    brush.ellipse({centre.x - petal * 0.8, centre.y - petal * 0.8, petal * 1.6, petal * 1.6}, kGold);
}

// The eye holes are left out of the fill, so whatever earlier parts drew stays visible through
// them; paintClear would erase it instead.
void paintMask(Brush& brush, const Box& b, Rgba c, int) {
    brush.canvas.fill(regionOf(b), c, [&](double x, double y) {
        return inEllipse(x, y, b.cx(), b.cy(), b.w / 2, b.h / 2) &&
               !inEllipse(x, y, b.x + 0.26 * b.w, b.y + 0.41 * b.h, 0.09 * b.w, 0.06 * b.h) &&
               !inEllipse(x, y, b.x + 0.76 * b.w, b.y + 0.41 * b.h, 0.09 * b.w, 0.06 * b.h);
    });
}

// Tweezers lie with their tips on the left; frame 2 shows them pinched shut.
void paintTweezer(Brush& brush, const Box& b, Rgba c, int frame) {
    const double spread = frame == 2 ? 0.06 : 0.32;
    const Point hinge{b.x + 0.95 * b.w, b.cy()};
    const double width = std::max(3.0, b.h * 0.14);
    // Both arms run from one hinge to tips above and below the middle: 0.32 of the height away
    // when open, 0.06 when pinched. Any frame other than 2 is open.
    brush.segment(hinge, {b.x + 0.04 * b.w, b.cy() - spread * b.h}, width, c);
    brush.segment(hinge, {b.x + 0.04 * b.w, b.cy() + spread * b.h}, width, darker(c, 0.2));
    brush.roundBox(b.part(0.6, 0.3, 0.3, 0.4), darker(c, 0.35), b.h * 0.1);
}

void paintShower(Brush& brush, const Box& b, Rgba c, int) {
    brush.roundBox(b.part(0.40, 0.38, 0.20, 0.62), darker(c, 0.2), b.w * 0.08);
    brush.ellipse(b.part(0.05, 0.05, 0.90, 0.40), c);
    for (int i = 0; i < 5; ++i) {
        // The nozzle holes are spread from 0.25 to 0.75 of the width; their diameter of 6 is in
        // pixels and does not grow with the region.
        const double x = b.x + (0.25 + 0.125 * i) * b.w;
        brush.ellipse({x - 3, b.y + 0.33 * b.h, 6, 6}, darker(c, 0.5));
    }
}

void paintTowel(Brush& brush, const Box& b, Rgba c, int) {
    brush.roundBox(b, c, cornerRadius(b) * 0.5);
    brush.box(b.part(0.0, 0.12, 1.0, 0.08), lighter(c));
    brush.box(b.part(0.0, 0.80, 1.0, 0.08), lighter(c));
}

void paintCamera(Brush& brush, const Box& b, Rgba c, int) {
    // The hump comes first, so the body, which starts at 0.22 of the height, hides its lower edge.
    brush.roundBox(b.part(0.30, 0.10, 0.40, 0.25), darker(c, 0.3), b.h * 0.06);
    brush.roundBox(b.part(0.0, 0.22, 1.0, 0.78), c, b.h * 0.14);
    brush.ellipse(b.part(0.28, 0.32, 0.44, 0.56), kInk);
    brush.ellipse(b.part(0.36, 0.42, 0.28, 0.36), Rgba{120, 170, 230, 255});
    brush.ellipse(b.part(0.80, 0.30, 0.10, 0.12), kGold);
}

// A wax strip peels away from the bottom: each later frame shows less of it and a raised flap.
void paintStrip(Brush& brush, const Box& b, Rgba c, int frame) {
    // Frames 0 and 1 show the whole strip and each further frame takes off 0.18: frame 2 leaves
    // 0.82 and frame 6 leaves 0.10. Later frames would give a negative length, so 6 is the last
    // usable one.
    const double left = 1.0 - 0.18 * (std::max(frame, 1) - 1);
    const Box strip = b.part(0.1, 0.0, 0.8, left);
    brush.roundBox(strip, c, strip.w * 0.15);
    brush.box(strip.part(0.0, 0.85, 1.0, 0.15), darker(c, 0.25));
    // The flap sits directly under what is left of the strip: in frame 2 it covers 0.82 to 0.94 of
    // the height.
    if (frame > 1) brush.roundBox(b.part(0.05, left, 0.9, std::min(0.12, 1 - left)), lighter(c), b.w * 0.1);
}

// All painters have one signature, so a plain function pointer is enough; those that do not
// animate leave the frame unnamed.
struct Primitive {
    std::string_view name;
    Painter paint;
};

// Both isShapePrimitive and paintEntry read this table, so one new row makes a primitive known to
// the check and to the drawing.
constexpr Primitive kPrimitives[] = {
    {"rect", paintRect},
    {"roundrect", paintRoundRect},
    {"ellipse", paintEllipse},
    {"bg", paintBackground},
    {"star", paintStar},
    {"heart", paintHeart},
    {"triangle", paintTriangle},
    {"triangled", paintTriangleDown},
    {"triangler", paintTriangleRight},
    {"diamond", paintDiamond},
    {"house", paintHouse},
    {"cloud", paintCloud},
    {"tree", paintTree},
    {"bird", paintBird},
    {"lock", paintLock},
    {"drop", paintDrop},
    {"bubble", paintBubble},
    {"glow", paintGlow},
    {"dots", paintDots},
    {"hairs", paintHairs},
    {"frame", paintFrame},
    {"phone", paintPhone},
    {"clear", paintClear},
    {"button", paintButton},
    {"badge", paintBadge},
    {"arrowl", paintArrowLeft},
    {"arrowr", paintArrowRight},
    {"spinner", paintSpinner},
    {"girl", paintGirl},
    {"boy", paintBoy},
    {"eyes", paintEyes},
    {"irises", paintIrises},
    {"lashes", paintLashes},
    {"pair", paintPair},
    {"earrings", paintEarrings},
    {"lips", paintLips},
    {"hair", paintHair},
    {"crown", paintCrown},
    {"dress", paintDress},
    {"shoes", paintShoes},
    {"flower", paintFlower},
    {"mask", paintMask},
    {"tweezer", paintTweezer},
    {"shower", paintShower},
    {"towel", paintTowel},
    {"camera", paintCamera},
    {"strip", paintStrip},
};

const Primitive* findPrimitive(std::string_view name) {
    for (const Primitive& primitive : kPrimitives)
        if (primitive.name == name) return &primitive;
    return nullptr;
}

// from_chars leaves the value alone when the text does not start with a number or the number is
// out of range, so the fallback stands. It stops at the first character that does not belong, so
// "3x" gives 3.
int optionInt(const ManifestEntry& entry, const std::string& key, int fallback) {
    const std::string text = entry.option(key);
    int value = fallback;
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Splits a label that does not fit on one line at the space nearest its middle.
std::vector<std::string> labelLines(const std::string& label, int maxWidth, LabelFont& font) {
    // The comparison below is strict, so of two equally near spaces the first wins: "Play again
    // now" has its middle at 7 and spaces at 4 and 10, and splits into "Play" and "again now".
    const size_t middle = label.size() / 2;
    size_t best = std::string::npos;
    for (size_t i = 0; i < label.size(); ++i)
        if (label[i] == ' ' &&
            (best == std::string::npos || std::abs(static_cast<long>(i) - static_cast<long>(middle)) <
                                              std::abs(static_cast<long>(best) - static_cast<long>(middle))))
            best = i;
    // The width is judged at scale 2, so a label that would fit only at scale 1 is split if it can
    // be. Without a space it stays on one line, however wide.
    if (font.textWidth(label, 2) <= maxWidth || best == std::string::npos) return {label};
    return {label.substr(0, best), label.substr(best + 1)};
}

// The largest scale (up to kMaxLabelScale) at which every line fits the label area.
int fittingScale(const std::vector<std::string>& lines, const Box& area, LabelFont& font) {
    const int maxWidth = static_cast<int>(area.w * kLabelWidthShare);
    const int maxHeight = static_cast<int>(area.h * kLabelHeightShare);
    // Counts down so that the first fit is the largest. Scale 1 is the floor and is returned
    // without a test. The height adds up the capitals only, not the gaps between lines.
    for (int scale = kMaxLabelScale; scale > 1; --scale) {
        bool fits = LabelFont::capHeight(scale) * static_cast<int>(lines.size()) <= maxHeight;
        for (const std::string& line : lines) fits = fits && font.textWidth(line, scale) <= maxWidth;
        if (fits) return scale;
    }
    return 1;
}

void paintLabel(Canvas& canvas, const ManifestEntry& entry, const Box& area, LabelFont& font) {
    const std::vector<std::string> lines =
        labelLines(entry.label, static_cast<int>(area.w * kLabelWidthShare), font);
    // A "labelscale" option replaces the fitted scale, but the lines have already been split by
    // then and stay as they are.
    const int scale = optionInt(entry, "labelscale", fittingScale(lines, area, font));
    int centreX = static_cast<int>(area.cx()), centreY = static_cast<int>(area.cy());
    if (entry.options.contains("labelat")) {
        const std::string at = entry.option("labelat");
        // The option reads "x,y" in canvas pixels, not relative to the area, and replaces the
        // centre. The comma must be present, because both numbers are located from its position.
        const size_t comma = at.find(',');
        std::from_chars(at.data(), at.data() + comma, centreX);
        std::from_chars(at.data() + comma + 1, at.data() + at.size(), centreY);
    }
    // Judged by the line's own colour, even where the first part sets a different one.
    const bool darkText = luminance(entry.colour) > kLuminanceForDarkText;
    const Rgba text = darkText ? kInk : kWhite;
    const Rgba outline = darkText ? withAlpha(kWhite, 255) : withAlpha(kInk, 255);
    // The rim grows with the letters, from 1 pixel up to scale 3 to 4 pixels at scale 8.
    const int border = std::max(1, scale / 2);
    const int lineStep = LabelFont::capHeight(scale) + scale * 3;
    // Moves the first line up by half the distance between the first and last, so the block as a
    // whole stays centred: two lines with a step of 30 lie 15 above and 15 below.
    const int firstY = centreY - lineStep * (static_cast<int>(lines.size()) - 1) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line's capitals are centred on its centre point; the outline is drawn first, under
        // the letters, for contrast on any background.
        const int lineCentreY = firstY + static_cast<int>(i) * lineStep;
        const int left = centreX - font.textWidth(lines[i], scale) / 2;
        const int capTop = lineCentreY - LabelFont::capHeight(scale) / 2;
        const TextMask letters = font.render(lines[i], scale, 0);
        // The mask may have rows above the capitals, so its top is moved up by that many for the
        // capitals to begin at capTop.
        const int lettersTop = capTop - letters.capTop;
        // The rim is the letters widened on every side: centre its ink on theirs.
        const TextMask rim = font.render(lines[i], scale, border);
        // Halving the difference of the edge sums lines up the two centres: with letter ink from 2
        // to 42 and rim ink from 1 to 51 the rim moves 4 to the left, and both centres fall on 22.
        const int rimLeft = left + (letters.inkLeft + letters.inkRight - rim.inkLeft - rim.inkRight) / 2;
        const int rimTop = lettersTop + (letters.inkTop + letters.inkBottom - rim.inkTop - rim.inkBottom) / 2;
        canvas.blendMask(rimLeft, rimTop, rim.width, rim.height, rim.coverage, outline);
        canvas.blendMask(left, lettersTop, letters.width, letters.height, letters.coverage, text);
    }
}

}  // namespace

bool isShapePrimitive(std::string_view name) {
    return findPrimitive(name) != nullptr;
}

// Each part's primitive must have passed isShapePrimitive, since the lookup result is used
// directly. An entry with a label also needs at least one part, because the label's area is taken
// from the first.
Canvas paintEntry(const ManifestEntry& entry, LabelFont& font) {
    Canvas canvas(entry.width, entry.height);
    Brush brush{canvas};
    // Read once for the whole entry, so all its animated parts show the same frame.
    const int frame = optionInt(entry, "frame", 0);
    for (const ShapePart& part : entry.shape) {
        const Region region = part.region.value_or(Region{0, 0, entry.width, entry.height});
        const Box box{static_cast<double>(region.x), static_cast<double>(region.y),
                      static_cast<double>(region.w), static_cast<double>(region.h)};
        findPrimitive(part.primitive)->paint(brush, box, part.colour.value_or(entry.colour), frame);
    }
    if (!entry.label.empty()) {
        // The label sits on the first part, the shape the entry is about; the rest only decorate it.
        const Region first = entry.shape.front().region.value_or(Region{0, 0, entry.width, entry.height});
        paintLabel(canvas, entry,
                   {static_cast<double>(first.x), static_cast<double>(first.y), static_cast<double>(first.w),
                    static_cast<double>(first.h)},
                   font);
    }
    return canvas;
}

}  // namespace assetgen
