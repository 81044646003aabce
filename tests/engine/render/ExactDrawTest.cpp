// Pictures come out pixel-exact and nothing the game is given crashes the software renderer:
// full-screen sprites (plain, flipped, mirrored by a negative scale) equal their source image,
// turned sprites drawn as one turned copy show what their triangles show, and quads with differing
// vertex colours, geometry far outside the view and absurd particle sizes under any view factor
// draw without fault.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlGeometry.h"
#include "tests/support/EngineSession.h"

namespace engine {
namespace {

using render::Image;
using render::Vertex;
using testing_support::HeadlessGame;
using testing_support::TempDir;

constexpr int kWidth = 768, kHeight = 1024;

// Pixels no two of which are alike along a row or a column, so any texel off shows.
Image noiseImage(int width, int height) {
    Image image{width, height, {}};
    uint32_t state = 2463534242u;
    image.rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(state), static_cast<uint8_t>(state >> 8),
                                             static_cast<uint8_t>(state >> 16), 255});
    }
    return image;
}

Image mirrored(const Image& image, bool horizontally, bool vertically) {
    Image out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int sx = horizontally ? image.width - 1 - x : x, sy = vertically ? image.height - 1 - y : y;
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + c] =
                    image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4 + c];
        }
    return out;
}

// Number of pixels that differ; the first one is reported.
size_t differingPixels(const Image& actual, const Image& expected) {
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    if (actual.rgba.size() != expected.rgba.size()) return SIZE_MAX;
    size_t count = 0;
    for (size_t i = 0; i < actual.rgba.size(); i += 4) {
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && actual.rgba[i + c] == expected.rgba[i + c];
        if (!same && count++ == 0)
            ADD_FAILURE() << "first difference at x " << (i / 4) % actual.width << " y "
                          << (i / 4) / actual.width;
    }
    return count;
}

// A full-screen sprite on a screen-like layer, as every background is shown.
struct ExactSpriteTest : ::testing::Test {
    HeadlessGame game;
    Layer* layer = nullptr;
    void SetUp() override {
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        ASSERT_TRUE(game.session->startWithScene(scene));
    }
    Image draw() {
        Director::getInstance()->renderScene();
        Image image;
        EXPECT_TRUE(Director::getInstance()->getOpenGLView()->renderer()->readPixels(nullptr, image));
        return image;
    }
};

TEST_F(ExactSpriteTest, FullScreenBackgroundEqualsItsSourceImageFlippedOrMirrored) {
    Image source;
    ASSERT_TRUE(render::loadImage(std::string(VELMORA_ASSET_DIR) + "/main_bg.png", source));
    ASSERT_EQ(source.width, kWidth);
    ASSERT_EQ(source.height, kHeight);
    Sprite* background = Sprite::create("main_bg.png");
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    layer->addChild(background);
    struct Case {
        const char* name;
        bool flipX, flipY;
        float scaleX, scaleY;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {
        {"plain", false, false, 1, 1, false, false},
        {"flipped x", true, false, 1, 1, true, false},
        {"flipped y", false, true, 1, 1, false, true},
        {"negative x scale", false, false, -1, 1, true, false},
        {"negative y scale", false, false, 1, -1, false, true},
        {"flipped and negative", true, false, -1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        background->setFlippedX(c.flipX);
        background->setFlippedY(c.flipY);
        background->setScale(c.scaleX, c.scaleY);
        EXPECT_EQ(differingPixels(draw(), mirrored(source, c.mirrorX, c.mirrorY)), 0u);
    }
}

TEST(ExactRendererTest, QuadsOfEitherDiagonalAndDirectionCopyExactly) {
    auto renderer = render::createHeadlessRenderer(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    Image source = noiseImage(kWidth, kHeight);
    render::TexturePtr texture = renderer->createTextureFromImage(source);
    const Color4B white{};
    // Corners on screen: top left, top right, bottom right, bottom left.
    const Vertex upright[] = {{{0, 0}, white, {0, 0}},
                              {{kWidth, 0}, white, {1, 0}},
                              {{kWidth, kHeight}, white, {1, 1}},
                              {{0, kHeight}, white, {0, 1}}};
    const int diagonals[][6] = {{0, 1, 2, 0, 2, 3}, {1, 2, 3, 1, 3, 0}, {3, 0, 1, 3, 1, 2}};
    for (const auto& indices : diagonals) {
        for (int mirror = 0; mirror < 2; ++mirror) {
            Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                v[i] = upright[i];
                if (mirror) v[i].texCoord.x = 1 - v[i].texCoord.x;
            }
            renderer->clear({0, 0, 0, 255});
            renderer->drawTriangles(texture.get(), v, 4, indices, 6, render::BlendMode::Alpha);
            Image out;
            ASSERT_TRUE(renderer->readPixels(nullptr, out));
            EXPECT_EQ(differingPixels(out, mirrored(source, mirror, false)), 0u)
                << "indices " << indices[0] << indices[1] << indices[2] << " mirror " << mirror;
        }
    }
}

// A one-colour image stretched over a busy picture (a dimmed backdrop, a tinted panel) shows the
// same pixels as an image of that colour which is not one colour throughout (one stray column is
// never shown), whatever its tint, blend, flip, stretch or reach past the output.
TEST(ExactRendererTest, StretchedOneColourImageShowsWhatAnyImageOfThatColourShows) {
    using render::BlendMode;
    auto renderer = render::createHeadlessRenderer(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    render::TexturePtr background = renderer->createTextureFromImage(noiseImage(kWidth, kHeight));
    constexpr int kSide = 8;
    auto solid = [](int width, Color4B colour) {
        Image image{width, kSide, {}};
        for (int i = 0; i < width * kSide; ++i)
            image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, colour.a});
        return image;
    };
    auto draw = [&](render::Texture* texture, float shownU, const Vertex(&corners)[4], BlendMode blend) {
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = corners[i];
            v[i].texCoord.x *= shownU;
        }
        const int indices[] = {0, 1, 2, 0, 2, 3};
        const Color4B white{};
        const Vertex full[] = {{{0, 0}, white, {0, 0}},
                               {{kWidth, 0}, white, {1, 0}},
                               {{kWidth, kHeight}, white, {1, 1}},
                               {{0, kHeight}, white, {0, 1}}};
        renderer->drawTriangles(background.get(), full, 4, indices, 6, BlendMode::Alpha);
        renderer->drawTriangles(texture, v, 4, indices, 6, blend);
        Image out;
        EXPECT_TRUE(renderer->readPixels(nullptr, out));
        return out;
    };
    struct Case {
        const char* name;
        Color4B texel, tint;
        std::array<float, 4> box;  // left, top, right, bottom on the output
        bool flipY = false;
        BlendMode blend = BlendMode::Alpha;
    };
    const Color4B untinted{255, 255, 255, 255};
    const Case cases[] = {
        {"backdrop ten times the screen", {0, 0, 0, 160}, {255, 255, 255, 150}, {-3456, -4608, 4224, 5632}},
        {"tinted and faded", {200, 120, 40, 255}, {128, 200, 255, 200}, {100, 50, 700, 990}},
        {"half-clear texels, flipped", {30, 90, 250, 100}, untinted, {10, 20, 500, 300}, true},
        {"opaque, stretched across only", {10, 200, 30, 255}, untinted, {0, 100, 768, 108}},
        {"additive", {90, 60, 30, 200}, {255, 128, 255, 220}, {50, 60, 400, 800}, false, BlendMode::Additive},
        {"reaching past the left edge", {30, 90, 250, 100}, untinted, {-100, 0, 600, 700}},
        {"unstretched", {30, 90, 250, 100}, untinted, {20, 30, 20 + kSide, 30 + kSide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float top = c.flipY ? 1.0f : 0.0f, bottom = 1.0f - top;
        const auto [x0, y0, x1, y1] = c.box;
        const Vertex corners[] = {{{x0, y0}, c.tint, {0, top}},
                                  {{x1, y0}, c.tint, {1, top}},
                                  {{x1, y1}, c.tint, {1, bottom}},
                                  {{x0, y1}, c.tint, {0, bottom}}};
        render::TexturePtr oneColour = renderer->createTextureFromImage(solid(kSide, c.texel));
        Image stray = solid(kSide + 1, c.texel);
        for (int y = 0; y < kSide; ++y)
            stray.rgba[(static_cast<size_t>(y) * (kSide + 1) + kSide) * 4] ^= 0xff;
        render::TexturePtr reference = renderer->createTextureFromImage(stray);
        const Image expected = draw(reference.get(), kSide / float(kSide + 1), corners, c.blend);
        EXPECT_EQ(differingPixels(draw(oneColour.get(), 1, corners, c.blend), expected), 0u);
    }
}

// Each of these crashed SDL's software rasteriser or its copy path before.
TEST(ExactRendererTest, DangerousGeometryDrawsWithoutFault) {
    auto renderer = render::createHeadlessRenderer(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    render::TexturePtr big = renderer->createTextureFromImage(noiseImage(kWidth, kHeight));
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 128};
    auto quad = [](float x0, float y0, float x1, float y1, Color4B a, Color4B b) {
        return std::vector<Vertex>{
            {{x0, y1}, a, {0, 1}}, {{x1, y1}, b, {1, 1}}, {{x1, y0}, a, {1, 0}}, {{x0, y0}, b, {0, 0}}};
    };
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {"full-screen quad, differing colours", quad(0, 0, kWidth, kHeight, red, blue), {1, 2, 3, 1, 3, 0}},
        {"one large triangle", quad(0, 0, kWidth, kHeight, red, red), {1, 3, 0}},
        {"axis-aligned quad far larger than the view",
         quad(-1e7f, -1e7f, 1e7f, 1e7f, red, red),
         {0, 1, 2, 0, 2, 3}},
        {"rotated quad far larger than the view",
         {{{0, -1e9f}, red, {0, 1}},
          {{1e9f, 0}, red, {1, 1}},
          {{0, 1e9f}, red, {1, 0}},
          {{-1e9f, 0}, red, {0, 0}}},
         {0, 1, 2, 0, 2, 3}},
        {"not finite", quad(0, 0, 1.0f / 0.0f, kHeight, red, red), {0, 1, 2, 0, 2, 3}},
        {"index out of range", quad(0, 0, 10, 10, red, red), {0, 1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->drawTriangles(big.get(), c.vertices.data(), static_cast<int>(c.vertices.size()),
                                c.indices.data(), static_cast<int>(c.indices.size()),
                                render::BlendMode::Alpha);
        renderer->present();
    }
    // The full-screen quad with differing colours still shows its gradient: red at the corner whose
    // vertices are red, the texture tinted toward blue where they are blue.
    renderer->clear({0, 0, 0, 255});
    std::vector<Vertex> plain = quad(0, 0, kWidth, kHeight, red, blue);
    for (Vertex& v : plain) v.texCoord = {0, 0};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    renderer->drawTriangles(nullptr, plain.data(), 4, indices, 6, render::BlendMode::Alpha);
    Image out;
    ASSERT_TRUE(renderer->readPixels(nullptr, out));
    EXPECT_GT(out.rgba[(static_cast<size_t>(kHeight - 1) * kWidth) * 4], 200);  // bottom left: red
}

// What the planner hands on, in order.
struct PlanCollector : render::sdl_geometry::Sink {
    std::vector<render::sdl_geometry::QuadCopy> copies;
    std::vector<Vertex> corners;
    void copy(const render::sdl_geometry::QuadCopy& q) override { copies.push_back(q); }
    void triangles(const std::vector<Vertex>& v) override {
        corners.insert(corners.end(), v.begin(), v.end());
    }
};

TEST(GeometryPlanTest, SplitPiecesStayInsideTheOutputAndTheRasteriserBudget) {
    PlanCollector sink;
    const Color4B a{255, 0, 0, 255}, b{0, 255, 0, 255};
    const Vertex rotated[] = {
        {{384, -5e5f}, a, {0.5f, 0}}, {{5e5f, 512}, b, {1, 0.5f}}, {{384, 5e5f}, a, {0.5f, 1}}};
    const int indices[] = {0, 1, 2};
    render::sdl_geometry::plan(rotated, 3, indices, 3, {kWidth, kHeight}, 1024, 1024, sink);
    EXPECT_TRUE(sink.copies.empty());
    ASSERT_FALSE(sink.corners.empty());
    for (size_t i = 0; i < sink.corners.size(); i += 3) {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (size_t k = i; k < i + 3; ++k) {
            const Vec2& p = sink.corners[k].position;
            EXPECT_TRUE(p.x >= -0.01f && p.x <= kWidth + 0.01f && p.y >= -0.01f && p.y <= kHeight + 0.01f);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
            maxY = std::max(maxY, p.y);
        }
        const double side = std::max(maxX - minX, maxY - minY);
        EXPECT_LE(side * side * 1024, 2 * render::sdl_geometry::kTriangleBudget);
    }

    // A mirrored quad far off the view is cut to it and keeps the matching, mirrored texels.
    sink.copies.clear();
    const Vertex wide[] = {
        {{-1e6f, 0}, a, {1, 0}}, {{1e6f, 0}, a, {0, 0}}, {{1e6f, 100}, a, {0, 1}}, {{-1e6f, 100}, a, {1, 1}}};
    const int quad[] = {0, 1, 2, 0, 2, 3};
    render::sdl_geometry::plan(wide, 4, quad, 6, {kWidth, kHeight}, 2000, 100, sink);
    ASSERT_EQ(sink.copies.size(), 1u);
    const auto& copy = sink.copies[0];
    EXPECT_EQ(copy.destination.x, 0);
    EXPECT_EQ(copy.destination.w, kWidth);
    EXPECT_TRUE(copy.flipX);
    EXPECT_EQ(copy.source.x, 999);  // the middle texels: the view shows the centre of the quad
    EXPECT_LE(copy.source.w, 2);
}

// Four flat quadrants (red, green / blue, yellow), wider than high, so a turn, a mirror or a swapped
// side shows in which colour lands where.
Image quadrantImage(int width, int height) {
    Image image{width, height, {}};
    const uint8_t colours[2][2][3] = {{{230, 40, 40}, {40, 200, 60}}, {{50, 60, 220}, {240, 220, 30}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = colours[y >= height / 2][x >= width / 2];
            image.rgba.insert(image.rgba.end(), {c[0], c[1], c[2], 255});
        }
    return image;
}

// The corners of a w x h quad centred on `centre`, turned `degrees` clockwise on the output (y down),
// top-left texel first, clockwise; `mirror` swaps the texture's left and right.
std::vector<Vertex> turnedQuad(Vec2 centre, float w, float h, float degrees, Color4B color, bool mirror) {
    const float radians = degrees * 3.14159265f / 180, c = std::cos(radians), s = std::sin(radians);
    auto at = [&](float x, float y) { return Vec2{centre.x + x * c - y * s, centre.y + x * s + y * c}; };
    const float u0 = mirror ? 1.0f : 0.0f, u1 = 1 - u0;
    return {{at(-w / 2, -h / 2), color, {u0, 0}},
            {at(w / 2, -h / 2), color, {u1, 0}},
            {at(w / 2, h / 2), color, {u1, 1}},
            {at(-w / 2, h / 2), color, {u0, 1}}};
}

TEST(GeometryPlanTest, TurnedRectanglesBecomeTurnedCopiesAndSkewStaysTriangles) {
    const Color4B white{};
    const int quad[] = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        bool copied;
        double angle;
        bool flipX, flipY;
    };
    std::vector<Vertex> skewed = turnedQuad({300, 300}, 120, 80, 20, white, false);
    skewed[2].position.x += 6;  // a non-uniform scale under a turn: a parallelogram
    skewed[3].position.x += 6;
    const Case cases[] = {
        {"turned clockwise", turnedQuad({300, 300}, 120, 80, 30, white, false), true, 30, false, false},
        {"turned back", turnedQuad({300, 300}, 120, 80, -75, white, false), true, -75, false, false},
        {"mirrored and turned", turnedQuad({300, 300}, 120, 80, 30, white, true), true, 30, true, false},
        {"mirrored, turned past a quarter", turnedQuad({300, 300}, 120, 80, 150, white, true), true, -30,
         false, true},
        {"a right angle", turnedQuad({300, 300}, 120, 80, 90, white, false), true, 90, false, false},
        {"skewed", skewed, false, 0, false, false},
        {"too small to pay", turnedQuad({300, 300}, 10, 10, 30, white, false), false, 0, false, false},
        {"mostly outside the output", turnedQuad({-50, 300}, 120, 80, 30, white, false), false, 0, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanCollector sink;
        render::sdl_geometry::plan(c.vertices.data(), 4, quad, 6, {kWidth, kHeight}, 64, 32, sink);
        if (!c.copied) {
            EXPECT_TRUE(sink.copies.empty());
            continue;
        }
        ASSERT_EQ(sink.copies.size(), 1u);
        EXPECT_TRUE(sink.corners.empty());
        const auto& copy = sink.copies[0];
        EXPECT_NEAR(copy.angle, c.angle, 1e-3);
        EXPECT_EQ(copy.flipX, c.flipX);
        EXPECT_EQ(copy.flipY, c.flipY);
        EXPECT_EQ(copy.source.w, 64);
        EXPECT_EQ(copy.source.h, 32);
        // The unturned rectangle, centred where the quad is.
        EXPECT_EQ(copy.destination.w, 120);
        EXPECT_EQ(copy.destination.h, 80);
        EXPECT_EQ(copy.destination.x, 240);
        EXPECT_EQ(copy.destination.y, 260);
    }
}

// The same quad drawn as one turned copy and as two lone triangles (which never pair into a copy):
// the same texels in the same places, tinted, faded, mirrored and blended alike. Only where a flat
// colour ends, on the outline and between the quadrants, may the two samplers pick neighbours.
TEST(TurnedCopyTest, TurnedQuadsShowWhatTheirTrianglesShow) {
    auto renderer = render::createHeadlessRenderer(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    const int textureW = 64, textureH = 40;
    render::TexturePtr texture = renderer->createTextureFromImage(quadrantImage(textureW, textureH));
    const Color4B grey{90, 90, 90, 255};
    struct Case {
        const char* name;
        float degrees, scale;
        bool mirror;
        Color4B color;
        render::BlendMode blend;
    };
    const Case cases[] = {
        {"turned clockwise", 30, 2, false, {}, render::BlendMode::Alpha},
        {"turned back, tinted", -75, 2, false, {255, 128, 64, 255}, render::BlendMode::Alpha},
        {"faded, past a quarter turn", 140, 2.5f, false, {255, 255, 255, 128}, render::BlendMode::Alpha},
        {"additive, faded", 200, 2, false, {200, 255, 160, 200}, render::BlendMode::Additive},
        {"mirrored", 30, 2, true, {}, render::BlendMode::Alpha},
        {"mirrored past half a turn", 300, 1.5f, true, {}, render::BlendMode::Alpha},
        {"a right angle", 90, 2, false, {}, render::BlendMode::Alpha},
        {"scaled down", 10, 0.75f, false, {}, render::BlendMode::Alpha},
    };
    const int lone[][3] = {{0, 1, 2}, {0, 2, 3}};
    const int both[] = {0, 1, 2, 0, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float w = textureW * c.scale, h = textureH * c.scale;
        const Vec2 centre{331.3f, 402.7f};
        const std::vector<Vertex> v = turnedQuad(centre, w, h, c.degrees, c.color, c.mirror);
        Image triangles, copy;
        renderer->clear(grey);
        for (const auto& indices : lone)
            renderer->drawTriangles(texture.get(), v.data(), 4, indices, 3, c.blend);
        ASSERT_TRUE(renderer->readPixels(nullptr, triangles));
        renderer->clear(grey);
        renderer->drawTriangles(texture.get(), v.data(), 4, both, 6, c.blend);
        ASSERT_TRUE(renderer->readPixels(nullptr, copy));

        size_t differing = 0, coveredByTriangles = 0, coveredByCopy = 0;
        for (size_t i = 0; i < copy.rgba.size(); i += 4) {
            int worst = 0;
            bool triangleCovers = false, copyCovers = false;
            for (int k = 0; k < 3; ++k) {
                worst = std::max(worst, std::abs(copy.rgba[i + k] - triangles.rgba[i + k]));
                triangleCovers |= triangles.rgba[i + k] != grey.r;
                copyCovers |= copy.rgba[i + k] != grey.r;
            }
            differing += worst > 3;
            coveredByTriangles += triangleCovers;
            coveredByCopy += copyCovers;
        }
        const double edges = 2 * (w + h) + (w + h);  // outline and the two lines between quadrants
        EXPECT_GT(coveredByCopy, w * h * 0.95);
        EXPECT_NEAR(static_cast<double>(coveredByCopy), static_cast<double>(coveredByTriangles), 2 * (w + h));
        EXPECT_LT(static_cast<double>(differing), 2 * edges);
        // Each quadrant's middle shows the same colour both ways.
        const float radians = c.degrees * 3.14159265f / 180, cs = std::cos(radians), sn = std::sin(radians);
        for (float qx : {-w / 4, w / 4})
            for (float qy : {-h / 4, h / 4}) {
                const int x = static_cast<int>(centre.x + qx * cs - qy * sn);
                const int y = static_cast<int>(centre.y + qx * sn + qy * cs);
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(copy.rgba[i + k], triangles.rgba[i + k], 3)
                        << "quadrant at " << x << "," << y;
            }
    }
}

// A sprite's rotation turns it clockwise on screen: its top-right quadrant (green) goes down and
// right of its top edge's middle; mirrored, the red quadrant lands there instead.
TEST_F(ExactSpriteTest, RotatedSpriteTurnsClockwiseAndKeepsItsMirror) {
    Sprite* sprite = Sprite::createWithTexture(
        Director::getInstance()->getOpenGLView()->renderer()->createTextureFromImage(
            quadrantImage(200, 120)));
    sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    sprite->setRotation(30);
    layer->addChild(sprite);
    // The top-right quadrant's middle, (+50, +30) above the centre in node space (y up), turned
    // 30 degrees clockwise, on the output (y down).
    const float radians = 30 * 3.14159265f / 180;
    const float dx = 50 * std::cos(radians) + 30 * std::sin(radians);
    const float dy = -(30 * std::cos(radians) - 50 * std::sin(radians));
    const int x = static_cast<int>(kWidth / 2.0f + dx), y = static_cast<int>(kHeight / 2.0f + dy);
    struct Case {
        const char* name;
        bool flipX;
        uint8_t red, green;
    };
    for (const Case& c : {Case{"upright", false, 40, 200}, Case{"flipped x", true, 230, 40}}) {
        SCOPED_TRACE(c.name);
        sprite->setFlippedX(c.flipX);
        const Image out = draw();
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        EXPECT_EQ(out.rgba[i], c.red);
        EXPECT_EQ(out.rgba[i + 1], c.green);
    }
}

// A particle file with an absurd particle size, under the view factors a host may send (0 collapses
// the screen, 3 and 1000 stretch it far below the view).
TEST(FarGeometryTest, AbsurdParticleSizeUnderAnyViewFactorDrawsWithoutFault) {
    TempDir assets;
    ASSERT_TRUE(render::savePNG(noiseImage(64, 64), (assets.path() / "spark.png").string()));
    ASSERT_TRUE(render::savePNG(noiseImage(kWidth, kHeight), (assets.path() / "bg.png").string()));
    std::ofstream(assets.path() / "huge.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>maxParticles</key><integer>20</integer>\n<key>duration</key><real>-1</real>\n"
           "<key>particleLifespan</key><real>2</real>\n<key>startParticleSize</key><real>1000000</real>\n"
           "<key>finishParticleSize</key><real>-1</real>\n<key>rotationStart</key><real>0</real>\n"
           "<key>rotationEnd</key><real>90</real>\n<key>startColorAlpha</key><real>1</real>\n"
           "<key>finishColorAlpha</key><real>0.5</real>\n<key>startColorRed</key><real>1</real>\n"
           "<key>textureFileName</key><string>spark.png</string>\n</dict>\n</plist>\n";
    runner::RunOptions options = testing_support::headlessOptions("");
    options.assetDir = assets.str();
    HeadlessGame game(options);
    Scene* scene = Scene::create();
    Layer* screen = Layer::create();
    screen->setAnchorPoint({0.5f, 1.0f});
    scene->addChild(screen);
    ASSERT_TRUE(game.session->startWithScene(scene));
    Sprite* background = Sprite::create("bg.png");
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    screen->addChild(background);
    Sprite* tilted = Sprite::create("bg.png");
    tilted->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    tilted->setRotation(30);
    screen->addChild(tilted);
    auto* particles = ParticleSystemQuad::create("huge.plist");
    ASSERT_NE(particles, nullptr);
    particles->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    screen->addChild(particles);
    game.session->stepFrames(30);
    for (float factor : {0.0f, 3.0f, 1000.0f, 1.0f}) {
        SCOPED_TRACE(factor);
        screen->setScale(1.0f, factor);
        Director::getInstance()->renderScene();
    }
    EXPECT_GT(particles->getParticleCount(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The game itself under the same factors: the loading screen and the main menu scaled by the host's
// answer, drawn in screenshots (particles, rotated and far-stretched sprites included).
TEST(FarGeometryTest, GameScreensUnderAnyViewFactorDrawWithoutFault) {
    for (float factor : {0.0f, 3.0f, 1000.0f}) {
        SCOPED_TRACE(factor);
        TempDir shots;
        runner::RunOptions options = testing_support::headlessOptions("");
        options.hostViewScale = factor;
        HeadlessGame game(options);
        ASSERT_TRUE(game.session->launch());
        for (int shot = 0; shot < 4; ++shot) {
            game.session->stepSeconds(3.5);
            EXPECT_TRUE(game.session->screenshot((shots.path() / "shot.png").string()));
        }
        EXPECT_TRUE(game.has("scene HelloWorld plain"));
    }
}

}  // namespace
}  // namespace engine
