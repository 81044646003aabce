// Headless SDL renderer: what is drawn is what reads back, targets, text, loading failures, and
// the PNG files written and read by the render module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"

namespace engine::render {
namespace {

namespace fs = std::filesystem;

constexpr int kOutputWidth = 64;
constexpr int kOutputHeight = 48;
// The text test depends on this font being installed: without it no texture is made and the test
// stops at its first assertion.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Blending rounds differently per SDL code path; colours within this distance count as equal.
constexpr int kBlendTolerance = 2;

using Rgba = std::array<int, 4>;

// Rows are stored top first without padding, four bytes a pixel. On the 64-wide output, pixel (14,
// 14) starts at byte (14 * 64 + 14) * 4 = 3640. Nothing checks the range, so callers must stay
// inside the image.
Rgba pixelAt(const Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

// Compares channel by channel. The channels are ints rather than bytes, so differences and sums of
// them cannot wrap around.
void expectNear(const Rgba& actual, const Rgba& expected, const std::string& where) {
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[c], expected[c], kBlendTolerance) << where << " channel " << c;
    }
}

// `pixels` are given row by row from the top and must number width * height, which is not checked
// here. Each value is narrowed to a byte, so it has to lie within 0 to 255.
Image makeImage(int width, int height, const std::vector<Rgba>& pixels) {
    Image image;
    image.width = width;
    image.height = height;
    for (const Rgba& p : pixels) image.rgba.insert(image.rgba.end(), p.begin(), p.end());
    return image;
}

// Two triangles covering the rectangle (x0, y0)-(x1, y1), the whole texture mapped onto it.
void drawQuad(Renderer& renderer, Texture* texture, float x0, float y0, float x1, float y1, Color4B color,
              BlendMode blend = BlendMode::Alpha) {
    const Vertex vertices[] = {
        {{x0, y0}, color, {0, 0}},
        {{x1, y0}, color, {1, 0}},
        {{x1, y1}, color, {1, 1}},
        {{x0, y1}, color, {0, 1}},
    };
    // The triangles share the diagonal from corner 0 to corner 2, so together they fill the
    // rectangle.
    const int indices[] = {0, 1, 2, 0, 2, 3};
    // A null `texture` draws the plain vertex colour, which the blending and target tests rely on.
    renderer.drawTriangles(texture, vertices, 4, indices, 6, blend);
}

// Gives each test its own renderer and folder. Textures that are locals of a test body are
// destroyed before `renderer_`, except where a test resets the renderer itself.
class SdlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer_ = createHeadlessRenderer(kOutputWidth, kOutputHeight);
        ASSERT_NE(renderer_, nullptr);
        // Process id and test name together keep the folders of test processes running at the same
        // time apart.
        dir_ = fs::temp_directory_path() / ("velmora-render-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // Runs after a failed assertion in the test body too, so the files of a failed test are
    // removed as well.
    void TearDown() override { fs::remove_all(dir_); }

    // Null stands for the output, whichever target is set. A failed read is recorded without
    // ending the test, since a fatal assertion can only be used in a function that returns void.
    Image readOutput() {
        Image image;
        EXPECT_TRUE(renderer_->readPixels(nullptr, image));
        return image;
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    std::unique_ptr<Renderer> renderer_;
    fs::path dir_;
};

TEST_F(SdlRendererTest, TexturedQuadShowsEachTexelWhereItIsMapped) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    // Texels are listed row by row: red and green on top, blue and white below.
    TexturePtr texture = renderer_->createTextureFromImage(makeImage(2, 2, {red, green, blue, white}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);

    renderer_->clear({0, 0, 0, 255});
    // The quad is 32 pixels wide, so each texel covers 16 and the border between them falls at 24.
    // The samples at 14 and 34 lie on the outer side of the texel centres at 16 and 32, away from
    // where filtering could mix neighbours.
    drawQuad(*renderer_, texture.get(), 8, 8, 40, 40, {255, 255, 255, 255});
    Image out = readOutput();
    ASSERT_EQ(out.width, kOutputWidth);
    ASSERT_EQ(out.height, kOutputHeight);
    // Top row first: the top-left texel lands top left on the output.
    expectNear(pixelAt(out, 14, 14), red, "top left");
    expectNear(pixelAt(out, 34, 14), green, "top right");
    expectNear(pixelAt(out, 14, 34), blue, "bottom left");
    expectNear(pixelAt(out, 34, 34), white, "bottom right");
    expectNear(pixelAt(out, 4, 4), {0, 0, 0, 255}, "outside");
    expectNear(pixelAt(out, 50, 20), {0, 0, 0, 255}, "outside");
}

TEST_F(SdlRendererTest, VertexColourTintsTheTexture) {
    TexturePtr texture = renderer_->createTextureFromImage(makeImage(1, 1, {{255, 255, 255, 255}}));
    ASSERT_NE(texture, nullptr);
    renderer_->clear({0, 0, 0, 255});
    // The texel is white, so multiplying it by the vertex colour must give exactly that colour.
    drawQuad(*renderer_, texture.get(), 0, 0, 32, 32, {255, 0, 128, 255});
    expectNear(pixelAt(readOutput(), 16, 16), {255, 0, 128, 255}, "tinted");
}

TEST_F(SdlRendererTest, PlainColourBlendModes) {
    struct Case {
        const char* name;
        Color4B background, fill;
        BlendMode blend;
        Rgba expected;
    };
    // With alpha 128 the red gives 255 * 128 / 255 = 128 and the blue keeps 255 * 127 / 255 = 127.
    // Additive blending sums the channels, 100 + 100 = 200, and 200 + 100 is held at 255.
    const Case cases[] = {
        {"opaque", {0, 0, 255, 255}, {255, 0, 0, 255}, BlendMode::Alpha, {255, 0, 0, 255}},
        {"half alpha", {0, 0, 255, 255}, {255, 0, 0, 128}, BlendMode::Alpha, {128, 0, 127, 255}},
        {"additive", {100, 0, 0, 255}, {100, 50, 0, 255}, BlendMode::Additive, {200, 50, 0, 255}},
        {"additive saturates", {200, 0, 0, 255}, {100, 0, 0, 255}, BlendMode::Additive, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Clearing for each case wipes the previous fill, which would otherwise be the background
        // of the blend.
        renderer_->clear(c.background);
        drawQuad(*renderer_, nullptr, 0, 0, 32, 32, c.fill, c.blend);
        expectNear(pixelAt(readOutput(), 16, 16), c.expected, c.name);
    }
}

TEST_F(SdlRendererTest, TargetTextureReceivesDrawingAndReadsBack) {
    TexturePtr target = renderer_->createTargetTexture(16, 8);
    ASSERT_NE(target, nullptr);
    Image fresh;
    ASSERT_TRUE(renderer_->readPixels(target.get(), fresh));
    ASSERT_EQ(fresh.width, 16);
    ASSERT_EQ(fresh.height, 8);
    EXPECT_EQ(pixelAt(fresh, 3, 3), (Rgba{0, 0, 0, 0})) << "a new target starts transparent";

    // The output becomes opaque black first, so that green drawn at the same coordinates of the
    // target would show up if it went to the output.
    renderer_->clear({0, 0, 0, 255});
    renderer_->setTarget(target.get());
    EXPECT_EQ(renderer_->outputSize(), Size(16, 8));
    renderer_->clear({0, 0, 0, 0});
    // Fills the left 8 of the target's 16 columns; the right half stays transparent for the checks
    // below.
    drawQuad(*renderer_, nullptr, 0, 0, 8, 8, {0, 255, 0, 255});
    // Null reads the output even while the target is set, and leaves the target in place.
    expectNear(pixelAt(readOutput(), 4, 4), {0, 0, 0, 255}, "output untouched");
    EXPECT_EQ(renderer_->outputSize(), Size(16, 8));
    renderer_->setTarget(nullptr);
    EXPECT_EQ(renderer_->outputSize(), Size(kOutputWidth, kOutputHeight));

    Image back;
    ASSERT_TRUE(renderer_->readPixels(target.get(), back));
    expectNear(pixelAt(back, 4, 4), {0, 255, 0, 255}, "drawn part");
    expectNear(pixelAt(back, 12, 4), {0, 0, 0, 0}, "cleared part");
    EXPECT_EQ(renderer_->outputSize(), Size(kOutputWidth, kOutputHeight)) << "reading restores the target";

    // The target is a texture like any other: drawn onto the output, its transparent half shows through.
    renderer_->clear({0, 0, 255, 255});
    // The 16 x 8 target is drawn at twice its size, so its border at column 8 lands at 16. Sample
    // 8 falls in the green half and sample 24 in the transparent one, where the blue must remain.
    drawQuad(*renderer_, target.get(), 0, 0, 32, 16, {255, 255, 255, 255});
    Image out = readOutput();
    expectNear(pixelAt(out, 8, 8), {0, 255, 0, 255}, "target drawn");
    expectNear(pixelAt(out, 24, 8), {0, 0, 255, 255}, "transparent part");
}

// A target reads back in its own channel order with the same pixels as the RGBA read-back, into the
// same buffer when read again; saved from that layout with its rows bottom first, the file holds the
// picture the other way up.
TEST_F(SdlRendererTest, TargetPixelsInTheirOwnLayoutSaveAsThePicture) {
    // All pixels are opaque, so blending them onto the target leaves their values unchanged.
    // Pixels such as 10, 20, 30 differ in red and blue, so a mistaken channel order shows.
    const Image picture = makeImage(4, 2,
                                    {{255, 0, 0, 255},
                                     {0, 255, 0, 255},
                                     {0, 0, 255, 255},
                                     {10, 20, 30, 255},
                                     {200, 100, 50, 255},
                                     {1, 2, 3, 255},
                                     {90, 80, 70, 255},
                                     {255, 255, 255, 255}});
    TexturePtr texture = renderer_->createTextureFromImage(picture);
    TexturePtr target = renderer_->createTargetTexture(4, 2);
    ASSERT_NE(target, nullptr);
    renderer_->setTarget(target.get());
    // The quad has the size of the picture, one texel to a pixel, which is why the read-back can
    // be compared for equality rather than within the tolerance.
    drawQuad(*renderer_, texture.get(), 0, 0, 4, 2, {255, 255, 255, 255});
    renderer_->setTarget(nullptr);

    Image rgba;
    ASSERT_TRUE(renderer_->readPixels(target.get(), rgba));
    ASSERT_EQ(rgba.rgba, picture.rgba);
    TargetPixels own;
    ASSERT_TRUE(renderer_->readTargetPixels(target.get(), own));
    // Kept to compare after the second read: the same address means that the vector was not
    // reallocated.
    const uint8_t* buffer = own.bytes.data();
    ASSERT_TRUE(renderer_->readTargetPixels(target.get(), own));
    EXPECT_EQ(own.bytes.data(), buffer) << "a buffer of the right size is reused";
    ASSERT_EQ(own.width, 4);
    ASSERT_EQ(own.height, 2);
    ASSERT_EQ(own.bytes.size(), rgba.rgba.size());
    // The swap to RGBA is done on a copy, because `own` must keep its native order for the file
    // written below.
    std::vector<uint8_t> asRgba = own.bytes;
    if (own.order == ChannelOrder::BGRA)
        for (size_t i = 0; i < asRgba.size(); i += 4) std::swap(asRgba[i], asRgba[i + 2]);
    EXPECT_EQ(asRgba, rgba.rgba);

    std::string error;
    // The view points into `own.bytes`, so that buffer must stay unchanged until the file is
    // written. The last field says that the first row in memory is the bottom of the picture.
    const PixelView bottomFirst{own.bytes.data(), own.bytes.size(), own.width, own.height, own.order, true};
    ASSERT_TRUE(writePNGFile(bottomFirst, file("photo.png"), error)) << error;
    Image saved;
    ASSERT_TRUE(loadImage(file("photo.png"), saved));
    // Four pixels of four bytes: 16 bytes a row. The expected image is the second row followed by
    // the first.
    const size_t row = 4 * 4;
    std::vector<uint8_t> upsideDown(picture.rgba.begin() + row, picture.rgba.end());
    upsideDown.insert(upsideDown.end(), picture.rgba.begin(), picture.rgba.begin() + row);
    EXPECT_EQ(saved.rgba, upsideDown);
}

TEST_F(SdlRendererTest, ReadPixelsRejectsAnOrdinaryTexture) {
    // This texture was not made as a target, and reading it must report failure instead of giving
    // pixels.
    TexturePtr texture = renderer_->createTextureFromImage(makeImage(1, 1, {{1, 2, 3, 4}}));
    Image out;
    EXPECT_FALSE(renderer_->readPixels(texture.get(), out));
}

TEST_F(SdlRendererTest, TextTextureHasTheLineSizeAndTintedGlyphs) {
    TexturePtr text = renderer_->createTextTexture(kFontPath, 24, "Hello", {255, 0, 0});
    ASSERT_NE(text, nullptr);
    // Loose lower bounds, since the exact size depends on the font and on how it is rasterised.
    EXPECT_GT(text->width(), 24);
    EXPECT_GT(text->height(), 12);
    TexturePtr longer = renderer_->createTextTexture(kFontPath, 24, "Hello, world", {255, 0, 0});
    ASSERT_NE(longer, nullptr);
    EXPECT_GT(longer->width(), text->width());

    // Some glyph pixel is red and none is of another hue.
    renderer_->clear({0, 0, 0, 255});
    // Drawn at its own size with white, so the glyphs are neither scaled nor tinted a second time.
    drawQuad(*renderer_, text.get(), 0, 0, static_cast<float>(text->width()),
             static_cast<float>(text->height()), {255, 255, 255, 255});
    Image out = readOutput();
    int maxRed = 0;
    // The text may be larger than the 64 x 48 output, so both loops also stop at its edge.
    for (int y = 0; y < text->height() && y < out.height; ++y) {
        for (int x = 0; x < text->width() && x < out.width; ++x) {
            Rgba p = pixelAt(out, x, y);
            maxRed = std::max(maxRed, p[0]);
            // Smoothed glyph edges blend red with the black background, which darkens the red but
            // adds no green or blue. The sum of the two must therefore stay near zero at every
            // pixel.
            EXPECT_LE(p[1] + p[2], kBlendTolerance) << "at " << x << "," << y;
        }
    }
    // Without this a fully transparent text texture would pass the loop above.
    EXPECT_GT(maxRed, 200);

    // Empty text is not a failure: it gives a texture of width 0, unlike the null for a font that
    // cannot be loaded.
    TexturePtr empty = renderer_->createTextTexture(kFontPath, 24, "", {255, 255, 255});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width(), 0);
    drawQuad(*renderer_, empty.get(), 0, 0, 10, 10, {255, 255, 255, 255});  // draws nothing, no crash
}

TEST_F(SdlRendererTest, MissingFontGivesNull) {
    EXPECT_EQ(renderer_->createTextTexture(file("no-such-font.ttf"), 24, "Hello", {255, 255, 255}), nullptr);
    // The file exists but holds no font, which tests a failure while parsing rather than while
    // opening.
    std::ofstream(file("broken.ttf")) << "not a font";
    EXPECT_EQ(renderer_->createTextTexture(file("broken.ttf"), 24, "Hello", {255, 255, 255}), nullptr);
}

TEST_F(SdlRendererTest, MissingOrBrokenImagesGiveNull) {
    // Begins with the real PNG signature, so it looks like a PNG by its first bytes and fails only
    // in what follows.
    const std::string garbage = "\x89PNG\r\n\x1a\n this is not really an image";
    std::ofstream(file("garbage.png"), std::ios::binary) << garbage;
    // Opening the stream is enough to create the file, which stays at zero bytes.
    std::ofstream(file("empty.png"), std::ios::binary);
    for (const std::string name : {"missing.png", "garbage.png", "empty.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(renderer_->loadTexture(file(name)), nullptr);
        Image image;
        EXPECT_FALSE(loadImage(file(name), image));
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(garbage.data());
    EXPECT_EQ(renderer_->loadTextureFromMemory(bytes, garbage.size(), "garbage"), nullptr);
    EXPECT_EQ(renderer_->loadTextureFromMemory(nullptr, 0, "nothing"), nullptr);
    // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes and only three are given.
    EXPECT_EQ(renderer_->createTextureFromImage(Image{2, 2, {1, 2, 3}}), nullptr) << "too few bytes";
}

TEST_F(SdlRendererTest, SavedPngReloadsExactly) {
    // Alpha runs from 0 to 255, with colour even under alpha 0. Multiplying colour by alpha on the
    // way would lose the 10, 20, 30, so the comparison below is exact.
    const Image original = makeImage(3, 2,
                                     {{255, 0, 0, 255},
                                      {0, 255, 0, 128},
                                      {0, 0, 255, 1},
                                      {10, 20, 30, 0},
                                      {200, 100, 50, 77},
                                      {255, 255, 255, 255}});
    const std::string path = file("photo.png");
    ASSERT_TRUE(savePNG(original, path));
    Image loaded;
    ASSERT_TRUE(loadImage(path, loaded));
    EXPECT_EQ(loaded.width, original.width);
    EXPECT_EQ(loaded.height, original.height);
    EXPECT_EQ(loaded.rgba, original.rgba);

    // A file is replaced whole, and no temporary file stays behind.
    const Image second = makeImage(1, 1, {{90, 80, 70, 255}});
    // The new picture is smaller than the old one, and `loaded` is reused, so pixels left over
    // from the first in either would make the comparison fail.
    ASSERT_TRUE(savePNG(second, path));
    ASSERT_TRUE(loadImage(path, loaded));
    EXPECT_EQ(loaded.rgba, second.rgba);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"photo.png"});

    // Loaded as a texture it keeps its size and pixels.
    TexturePtr texture = renderer_->loadTexture(file("photo.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1);
    renderer_->clear({0, 0, 0, 255});
    drawQuad(*renderer_, texture.get(), 0, 0, 8, 8, {255, 255, 255, 255});
    expectNear(pixelAt(readOutput(), 4, 4), {90, 80, 70, 255}, "loaded texel");
}

TEST_F(SdlRendererTest, FailedSaveReturnsFalseAndLeavesNoTemporaryFile) {
    const Image image = makeImage(1, 1, {{1, 2, 3, 4}});
    // The folder does not exist, so the save fails before anything can be written.
    EXPECT_FALSE(savePNG(image, file("no-such-folder/photo.png")));
    // Renaming onto a non-empty folder fails after the temporary file was written.
    fs::create_directories(dir_ / "occupied" / "inside");
    EXPECT_FALSE(savePNG(image, file("occupied")));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"occupied"});
    // An image without size or pixels is refused, and no empty file may be created for it.
    EXPECT_FALSE(savePNG(Image{}, file("empty.png")));
    EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
}

// Covers a texture that was drawn, a target and a texture never drawn, in case their resources are
// held differently. The renderer goes first; the size must still be readable, and releasing each
// texture afterwards must not crash.
TEST_F(SdlRendererTest, TexturesMayOutliveTheirRenderer) {
    TexturePtr drawn = renderer_->createTextureFromImage(makeImage(1, 1, {{1, 2, 3, 255}}));
    TexturePtr target = renderer_->createTargetTexture(4, 4);
    TexturePtr neverDrawn = renderer_->createTextureFromImage(makeImage(1, 1, {{1, 2, 3, 255}}));
    drawQuad(*renderer_, drawn.get(), 0, 0, 4, 4, {255, 255, 255, 255});
    renderer_.reset();
    EXPECT_EQ(neverDrawn->width(), 1);
    drawn.reset();
    target.reset();
    neverDrawn.reset();
}

}  // namespace
}  // namespace engine::render
