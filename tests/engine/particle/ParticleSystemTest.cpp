// Particle systems from property-list files written into a temporary asset folder: emission rate,
// lifespans, duration and auto-removal, gravity and radius movement as drawn, embedded textures,
// the blend mapping, and files that must yield no system.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/EngineSession.h"

namespace engine {
namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes property-list files and images into a temporary folder, steps the resulting systems in a
// headless session, and checks particle counts, drawn geometry and traced lines. Tests lay a few
// overrides on a shared set of base entries, and start() turns these into a file, a system and a
// child of the scene. What a system draws is read through a recording renderer in node space; one
// test reads real pixels instead. The texture must be on disk before a system is created, and a
// system advances only while it is in the running scene.
constexpr const char* kTexture = "spark.png";
// Length of one stepped frame; stepSeconds() divides by it to get a frame count.
constexpr float kFrame = runner::kFrameSeconds;

// Keys and values go in as they are, without XML escaping, so they must not contain markup
// characters such as < or &. Base64 text and its line breaks meet that.
std::string plistText(const Entries& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        const bool isText = key == "textureFileName" || key == "textureImageData";
        // Any key not named here becomes a real: duration gives <real>-1</real>, and the blend
        // factors are reals too although they are whole numbers.
        const char* tag =
            isText ? "string" : (key == "maxParticles" || key == "emitterType" ? "integer" : "real");
        xml += "  <key>" + key + "</key>\n  <" + tag + ">" + value + "</" + tag + ">\n";
    }
    return xml + "</dict>\n</plist>\n";
}

// White, opaque, never changing: the base that each test overrides.
Entries baseEntries(const Entries& overrides) {
    // A duration of -1 emits without end, and a finish size of -1 keeps the start size. Speed,
    // angle, gravity and radius are left out and so read as 0: unless a test overrides them,
    // particles stay where they are born.
    std::map<std::string, std::string> values = {
        {"maxParticles", "10"},        {"duration", "-1"},           {"particleLifespan", "1"},
        {"startParticleSize", "8"},    {"finishParticleSize", "-1"}, {"startColorRed", "1"},
        {"startColorGreen", "1"},      {"startColorBlue", "1"},      {"startColorAlpha", "1"},
        {"finishColorRed", "1"},       {"finishColorGreen", "1"},    {"finishColorBlue", "1"},
        {"finishColorAlpha", "1"},     {"blendFuncSource", "770"},   {"blendFuncDestination", "771"},
        {"textureFileName", kTexture},
    };
    // Replaces a base value or adds a new key. The map keeps each key once, so the file never
    // holds duplicates; for a key given twice in the overrides the later value wins.
    for (const auto& [key, value] : overrides) values[key] = value;
    return {values.begin(), values.end()};
}

// Compresses everything in one deflate call, which works only because the output buffer is big
// enough for the worst case.
std::vector<uint8_t> gzip(const std::string& data) {
    z_stream stream{};
    // 15 + 16: a gzip header, as particle editors write.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream, as the bound depends on its settings and header.
    std::vector<uint8_t> out(deflateBound(&stream, data.size()) + 32);
    // zlib declares the input pointer as non-const but only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the worst-case buffer down to the bytes written; otherwise trailing zeros would be
    // encoded along with the data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Packs three bytes into 24 bits and emits them as four 6-bit indices. The bytes of "Man" (77, 97,
// 110) give 19, 22, 5, 46, hence "TWFu"; a lone "M" gives 19, 16 and two pads, "TQ==".
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = bytes[i] << 16;
        // Bytes missing from the last group count as zero bits; the padding below tells the
        // decoder to drop them.
        if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
        // A full line is 76 characters plus its line break, 77 in all, so the test holds at sizes
        // 76, 153 and so on. Output grows by four at a time and 76 is a multiple of four, so the
        // end of a line is never jumped over.
        if (out.size() % 77 == 76) out += '\n';  // editors wrap long lines
    }
    return out;
}

// Records what a system draws instead of drawing it.
class RecordingRenderer : public render::Renderer {
  public:
    // Vertices and indices are copied, because the caller's arrays need not outlive the draw call.
    // The texture is a plain pointer that is not kept alive here.
    struct Call {
        render::Texture* texture;
        std::vector<render::Vertex> vertices;
        std::vector<int> indices;
        render::BlendMode blend;
    };
    std::vector<Call> calls;

    // The loaders give no textures: a system must already hold the one it got from the session's
    // renderer when it was created.
    render::TexturePtr loadTexture(const std::string&) override { return nullptr; }
    render::TexturePtr loadTextureFromMemory(const uint8_t*, size_t, const std::string&) override {
        return nullptr;
    }
    render::TexturePtr createTextureFromImage(const render::Image&) override { return nullptr; }
    render::TexturePtr createTextTexture(const std::string&, int, const std::string&, Color3B) override {
        return nullptr;
    }
    render::TexturePtr createTargetTexture(int, int) override { return nullptr; }
    Size outputSize() const override { return {768, 1024}; }
    void setTarget(render::Texture*) override {}
    void clear(Color4B) override {}
    void drawTriangles(render::Texture* texture, const render::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, render::BlendMode blend) override {
        calls.push_back(
            {texture, {vertices, vertices + vertexCount}, {indices, indices + indexCount}, blend});
    }
    bool readPixels(render::Texture*, render::Image&) override { return false; }
    void present() override {}
};

// Centre of each drawn quad (the mean of its four corners).
std::vector<Vec2> quadCentres(const RecordingRenderer::Call& call) {
    std::vector<Vec2> centres;
    // Four vertices in a row make one quad. Testing i + 3 skips an incomplete last group and copes
    // with an empty list, where size() - 3 would wrap around.
    for (size_t i = 0; i + 3 < call.vertices.size(); i += 4) {
        Vec2 sum;
        for (size_t k = 0; k < 4; ++k) sum += call.vertices[i + k].position;
        centres.push_back(sum * 0.25f);
    }
    return centres;
}

class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game = testing_support::gameOnAssets(assets);
        scene = Scene::create();
        ASSERT_TRUE(game->session->startWithScene(scene));
        // Four opaque white pixels, so that drawn colours come from the particles alone.
        render::Image white{2, 2, std::vector<uint8_t>(2 * 2 * 4, 255)};
        ASSERT_TRUE(render::savePNG(white, (assets.path() / kTexture).string()));
    }
    // Ends the session while the asset folder still exists.
    void TearDown() override { game.reset(); }

    // Replaces any earlier file of that name. The temporary stream closes at the end of the
    // statement, so the contents are on disk before anything loads them; binary mode keeps image
    // bytes unchanged.
    void write(const std::string& name, const std::string& contents) {
        std::ofstream(assets.path() / name, std::ios::binary) << contents;
    }
    // Creates a system from a fresh file of `name` and adds it to the scene.
    ParticleSystemQuad* start(const std::string& name, const Entries& overrides) {
        // Parsed files are cached by name, so new overrides need a new file name: rewriting a file
        // that was already loaded need not have any effect.
        write(name, plistText(baseEntries(overrides)));
        ParticleSystemQuad* system = ParticleSystemQuad::create(name);
        // Stepping reaches the system through the scene. On failure the null goes back to the
        // caller, which has to check it.
        if (system) scene->addChild(system);
        return system;
    }
    // Rounds to the nearest frame; truncating could lose a frame when the quotient falls just
    // below a whole number.
    void stepSeconds(float seconds) { game->session->stepFrames(std::lround(seconds / kFrame)); }

    // What the system draws with the identity mapping (node space, y up).
    RecordingRenderer::Call drawn(ParticleSystemQuad* system) {
        RecordingRenderer recorder;
        // Both transforms are the identity, so the node's own position and scale do not show in
        // the recorded vertices.
        system->draw(DrawContext{&recorder, AffineTransform{}}, AffineTransform{});
        EXPECT_LE(recorder.calls.size(), 1u) << "one batch per system";
        // With nothing alive there may be no call at all. An empty Call stands for that, so
        // callers can simply look at the vertices.
        return recorder.calls.empty() ? RecordingRenderer::Call{} : recorder.calls.front();
    }

    TempDir assets;  // outlives the session
    std::unique_ptr<HeadlessGame> game;
    Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, EmitsMaxParticlesPerLifespanEachSecond) {
    ParticleSystemQuad* system = start("gravity.plist", {{"maxParticles", "10"}, {"particleLifespan", "1"}});
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(game->has("particle gravity.plist"));
    // 10 particles over a lifespan of 1 s is 10 per second, so about 5 after half a second; one
    // either way allows for frame boundaries.
    stepSeconds(0.5f);
    EXPECT_GE(system->getParticleCount(), 4);
    EXPECT_LE(system->getParticleCount(), 6);
    // Never more than maxParticles alive, however long it runs.
    stepSeconds(3.0f);
    // By now births and deaths balance at 10 per second times 1 s. The count may dip to 9 when a
    // particle has died and its successor is not yet born.
    EXPECT_LE(system->getParticleCount(), 10);
    EXPECT_GE(system->getParticleCount(), 9);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifespanAndTheSystemThenIsInactive) {
    // 20 per second for 0.1 s, each living exactly 0.5 s.
    ParticleSystemQuad* system =
        start("short.plist", {{"maxParticles", "10"}, {"particleLifespan", "0.5"}, {"duration", "0.1"}});
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.1f);
    // Past the emission time of 0.1 s but before the first death at 0.5 s, so everything ever born
    // is still counted: 20 x 0.1 = 2, give or take one.
    stepSeconds(0.45f);
    const int born = system->getParticleCount();
    EXPECT_GE(born, 1);
    EXPECT_LE(born, 3);
    EXPECT_TRUE(system->isActive()) << "emission is over but particles live";
    // Now at 0.65 s, while the last particle, born by 0.1 s, was due to die by about 0.6 s.
    stepSeconds(0.2f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParent(), scene) << "stays without auto-removal";
    stepSeconds(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0) << "no emission after the duration";
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOutOfItsParent) {
    // A layer of its own, so that its list of children holds nothing but the system.
    Layer* layer = Layer::create();
    scene->addChild(layer);
    write("burst.plist",
          plistText(baseEntries({{"maxParticles", "5"}, {"particleLifespan", "0.2"}, {"duration", "0.1"}})));
    ParticleSystemQuad* system = ParticleSystemQuad::create("burst.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    layer->addChild(system);
    // Checks first that the system is there and has particles, so the empty layer later means
    // removal and not a system that never ran.
    stepSeconds(0.1f);
    ASSERT_EQ(layer->getChildren().size(), 1u);
    EXPECT_GT(system->getParticleCount(), 0);
    stepSeconds(0.5f);  // `system` is freed once removed
    // Emission of 0.1 s plus a lifespan of 0.2 s ends near 0.3 s, and 0.6 s have passed. From here
    // on the pointer must not be used.
    EXPECT_TRUE(layer->getChildren().empty());
    // Further frames must run without reaching the freed system.
    game->session->stepFrames(2);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndResetStartsItAgain) {
    ParticleSystemQuad* system = start("loop.plist", {{"maxParticles", "20"}, {"particleLifespan", "0.5"}});
    ASSERT_NE(system, nullptr);
    stepSeconds(0.3f);
    EXPECT_GT(system->getParticleCount(), 0);
    system->stopSystem();
    // Longer than the 0.5 s lifespan, so even a particle born just before the stop is gone.
    stepSeconds(0.6f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_FALSE(system->isActive());
    // Takes the place of the endless duration from the file, and is set before the reset that
    // starts the new run.
    system->setDuration(0.2f);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // Emission ended at 0.2 s, but its particles live until about 0.7 s; the next step goes to 0.9
    // s, past the last of them.
    stepSeconds(0.3f);
    EXPECT_GT(system->getParticleCount(), 0);
    stepSeconds(0.6f);
    EXPECT_FALSE(system->isActive()) << "the new duration applies from the reset";
}

TEST_F(ParticleSystemTest, MissingKeysReadZeroAndEmitNothing) {
    // The texture is the one thing given, since without it no system is created. Particle count
    // and lifespan both read 0, so an emission rate made from them must not turn into particles.
    write("bare.plist", plistText({{"textureFileName", kTexture}}));
    ParticleSystemQuad* system = ParticleSystemQuad::create("bare.plist");
    ASSERT_NE(system, nullptr);
    scene->addChild(system);
    stepSeconds(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_FALSE(system->isActive()) << "a duration of 0 ends at once";
    // Drawing an empty system must work as well and yield no geometry.
    EXPECT_EQ(drawn(system).vertices.size(), 0u);
}

TEST_F(ParticleSystemTest, GravityModeMovesAlongTheAngleAndFalls) {
    // Fired to the right at 100 units/s, pulled down at 200 units/s², growing from 10 to 30 over 2 s.
    ParticleSystemQuad* system = start("throw.plist", {{"maxParticles", "60"},
                                                       {"particleLifespan", "2"},
                                                       {"angle", "0"},
                                                       {"speed", "100"},
                                                       {"gravityx", "0"},
                                                       {"gravityy", "-200"},
                                                       {"startParticleSize", "10"},
                                                       {"finishParticleSize", "30"}});
    ASSERT_NE(system, nullptr);
    stepSeconds(1.0f);
    RecordingRenderer::Call call = drawn(system);
    // 60 particles over 2 s is 30 per second, so about 30 quads after one second; 20 leaves a
    // margin.
    ASSERT_GE(call.vertices.size(), 4u * 20);
    // Two triangles, that is six indices, for each quad of four vertices.
    ASSERT_EQ(call.indices.size(), call.vertices.size() / 4 * 6);
    std::vector<Vec2> centres = quadCentres(call);
    float oldestX = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
        // x tells the age; every particle is on the same parabola, y = -g t² / 2.
        const float age = centres[i].x / 100.0f;
        oldestX = std::max(oldestX, centres[i].x);
        // At x = 50 the age is 0.5 s and y should be -100 x 0.25 = -25. The tolerance takes up the
        // error of moving in whole frames.
        EXPECT_NEAR(centres[i].y, -100.0f * age * age, 3.0f) << "at x " << centres[i].x;
        const render::Vertex* quad = &call.vertices[i * 4];
        // The length of one edge, measured so that it holds for a rotated quad too.
        const float side =
            std::hypot(quad[1].position.x - quad[0].position.x, quad[1].position.y - quad[0].position.y);
        // Size grows by 20 over 2 s, so by 10 per second: 15 at an age of 0.5 s.
        EXPECT_NEAR(side, 10.0f + 10.0f * age, 0.5f) << "at x " << centres[i].x;
    }
    // Very young particles would pass the checks above almost trivially; this makes sure that some
    // have flown for nearly the full second.
    EXPECT_GT(oldestX, 90.0f);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesAtTheRadiusWithItsColourAndRotation) {
    ParticleSystemQuad* system = start("ring.plist", {{"emitterType", "1"},
                                                      {"maxParticles", "30"},
                                                      {"particleLifespan", "1"},
                                                      {"angleVariance", "180"},
                                                      {"maxRadius", "100"},
                                                      {"minRadius", "100"},
                                                      {"rotatePerSecond", "90"},
                                                      {"rotationStart", "45"},
                                                      {"rotationEnd", "45"},
                                                      {"startParticleSize", "10"},
                                                      {"startColorRed", "1"},
                                                      {"startColorGreen", "0"},
                                                      {"startColorBlue", "0"},
                                                      {"finishColorRed", "0"},
                                                      {"finishColorGreen", "0"},
                                                      {"finishColorBlue", "1"}});
    ASSERT_NE(system, nullptr);
    system->setPosition(300, 400);  // particles live in node space: the position is not in what draw() gets
    stepSeconds(0.5f);
    RecordingRenderer::Call call = drawn(system);
    // 30 per second for half a second is about 15 quads.
    ASSERT_GE(call.vertices.size(), 4u * 10);
    EXPECT_EQ(call.indices.size(), call.vertices.size() / 4 * 6);
    // Equal maximum and minimum radius keep the distance at 100 for the whole life, whatever angle
    // the variance and the turning give.
    for (const Vec2& c : quadCentres(call)) EXPECT_NEAR(std::hypot(c.x, c.y), 100.0f, 0.5f);
    // Turned 45 degrees clockwise, the bottom-left corner lies straight left of the centre.
    Vec2 first = quadCentres(call).front();
    // Half the side is 5, so the corner starts at (-5, -5) from the centre, 5 x sqrt(2) or about
    // 7.07 away. The turn brings it to (-7.07, 0).
    EXPECT_NEAR(call.vertices[0].position.x, first.x - 5.0f * std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(call.vertices[0].position.y, first.y, 0.01f);
    // The oldest particles are about half-way from red to blue; none is still fully red.
    int red = 255, blue = 0;
    for (const render::Vertex& v : call.vertices) {
        // Red falls and blue rises with age, so the least red and the most blue belong to the
        // oldest particle.
        red = std::min<int>(red, v.color.r);
        blue = std::max<int>(blue, v.color.b);
        // The two channels are rounded separately, so their sum may miss 255 by one.
        EXPECT_NEAR(v.color.r + v.color.b, 255, 1) << "red fades into blue";
    }
    // Half of 255 at an age of 0.5 s. 16 levels are about 0.06 s of fading, room for the first
    // particle being born a little late.
    EXPECT_NEAR(red, 128, 16);
    EXPECT_NEAR(blue, 127, 16);
}

TEST_F(ParticleSystemTest, DrawsThroughTheViewAtTheNodesWorldPosition) {
    ParticleSystemQuad* system = start("glow.plist", {{"maxParticles", "50"},
                                                      {"particleLifespan", "1"},
                                                      {"startParticleSize", "20"},
                                                      {"blendFuncSource", "770"},
                                                      {"blendFuncDestination", "1"}});
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getBlendMode(), render::BlendMode::Additive);
    system->setPosition(200, 300);
    system->setScale(2.0f);
    // About 15 particles by now, all on the emitter because no speed is set; additive blending
    // piles them up to a bright spot.
    stepSeconds(0.3f);
    Director* director = Director::getInstance();
    director->renderScene();
    render::Renderer* renderer = director->getOpenGLView()->renderer();
    render::Image image;
    // Has to succeed before the lambda below indexes the pixels.
    ASSERT_TRUE(renderer->readPixels(nullptr, image));
    const Vec2 at = director->getOpenGLView()->designToOutput().apply({200, 300});
    // Rows of four bytes per pixel with red first. Coordinates are truncated and not
    // range-checked, so the points must lie inside the image.
    auto red = [&](float x, float y) {
        return image.rgba[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4];
    };
    EXPECT_GT(red(at.x, at.y), 200) << "lit where the emitter is";
    // Size 20 at scale 2 reaches 20 design units from the centre. The 60 here are output pixels,
    // so the point is outside as long as the output is less than three times the design size.
    EXPECT_EQ(red(at.x + 60, at.y), 0) << "dark beyond 2 x half the size";
}

TEST_F(ParticleSystemTest, EmbeddedImageServesWhenTheTextureFileIsAbsentOrBroken) {
    std::string png;
    ASSERT_TRUE(files::readFile((assets.path() / kTexture).string(), png));
    write("broken_texture.png", "not a png at all");
    // Two ways for the named file to fail: it does not exist, or it exists but cannot be decoded.
    // Both must lead to the embedded image.
    const struct {
        const char* plist;
        const char* textureFile;
    } cases[] = {{"embedded.plist", "not_shipped.png"}, {"embedded_broken.plist", "broken_texture.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textureFile);
        write(c.plist, plistText(baseEntries(
                           {{"textureFileName", c.textureFile}, {"textureImageData", base64(gzip(png))}})));
        ParticleSystemQuad* system = ParticleSystemQuad::create(c.plist);
        ASSERT_NE(system, nullptr);
        scene->addChild(system);
        stepSeconds(0.3f);
        RecordingRenderer::Call call = drawn(system);
        ASSERT_FALSE(call.vertices.empty());
        EXPECT_NE(call.texture, nullptr);
        EXPECT_FALSE(TextureCache::getInstance().isStandIn(call.texture))
            << "the embedded image, not the stand-in";
        EXPECT_TRUE(game->has(std::string("particle ") + c.plist));
        // Done last, because the recorded texture is a bare pointer and the system should still
        // hold it while it is checked.
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ParsedFilesAreCachedByName) {
    ASSERT_NE(start("cached.plist", {}), nullptr);
    // With the file gone, the second creation can succeed only from what was parsed before.
    std::filesystem::remove(assets.path() / "cached.plist");
    EXPECT_NE(ParticleSystemQuad::create("cached.plist"), nullptr);
    // The line is traced for each system created, not for each file read.
    EXPECT_EQ(game->count("particle cached.plist"), 2u);
}

TEST_F(ParticleSystemTest, BadFilesYieldNoSystemAndNameTheFile) {
    std::string pngNotGzipped;
    ASSERT_TRUE(files::readFile((assets.path() / kTexture).string(), pngNotGzipped));
    struct Case {
        const char* name;
        std::string contents;  // empty: no file at all
    };
    // The cases fail at different stages: no file, XML cut short, text that is not XML, a root
    // holding an array instead of a dictionary, an absent texture with nothing embedded, and
    // embedded data that cannot be turned into an image. The last one unpacks properly and fails
    // only as an image.
    const Case cases[] = {
        {"absent.plist", ""},
        {"broken.plist", "<plist><dict><key>maxParticles</key><real>3</real>"},
        {"notxml.plist", "bplist00\x01\x02 binary"},
        {"array.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"notexture.plist", plistText(baseEntries({{"textureFileName", "not_shipped.png"}}))},
        {"badbase64.plist", plistText(baseEntries({{"textureFileName", "not_shipped.png"},
                                                   {"textureImageData", "!!not base64!!"}}))},
        {"notgzip.plist", plistText(baseEntries({{"textureFileName", "not_shipped.png"},
                                                 {"textureImageData", "aGVsbG8gd29ybGQ="}}))},
        {"notimage.plist", plistText(baseEntries({{"textureFileName", "not_shipped.png"},
                                                  {"textureImageData", base64(gzip("not an image"))}}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.contents.empty()) write(c.name, c.contents);
        // Drops the lines of earlier cases, so the counts below belong to this file alone.
        game->clear();
        // Counts afresh on each call, since it reads the live list of lines. rfind with position 0
        // tests for a prefix, here on the line's body.
        const auto errorsNamingIt = [&] {
            return std::count_if(game->lines.begin(), game->lines.end(), [&](const std::string& line) {
                return testing_support::body(line).rfind("error ", 0) == 0 &&
                       line.find(c.name) != std::string::npos;
            });
        };
        EXPECT_EQ(ParticleSystemQuad::create(c.name), nullptr);
        // One failure may log more than one line, so the count after the first use is kept and
        // compared later, not assumed to be 1.
        const auto named = errorsNamingIt();
        EXPECT_GE(named, 1) << "an error line names the file";
        // A screen asks again on every use (each praise, each shower): every use is traced, but the
        // file is named only the first time in a run.
        for (int use = 0; use < 2; ++use) EXPECT_EQ(ParticleSystemQuad::create(c.name), nullptr);
        // One use above and two in the loop.
        EXPECT_EQ(game->count(std::string("particle-missing ") + c.name), 3u);
        // The space after "particle" keeps this from matching the "particle-missing" lines.
        EXPECT_FALSE(game->has(std::string("particle ") + c.name));
        EXPECT_EQ(errorsNamingIt(), named);
    }
}

TEST(ParticleBlend, GlFactorsMapToRendererModes) {
    struct Case {
        int source, destination;
        render::BlendMode expected;
    };
    // In these pairs the destination factor decides: kOne gives additive with either source,
    // kOneMinusSrcAlpha gives alpha. Taken literally, 0 and 0 would be GL's ZERO factors and paint
    // black, so a file without the keys gets ordinary alpha blending.
    const Case cases[] = {
        {gl::kSrcAlpha, gl::kOneMinusSrcAlpha, render::BlendMode::Alpha},
        {gl::kSrcAlpha, gl::kOne, render::BlendMode::Additive},
        {gl::kOne, gl::kOne, render::BlendMode::Additive},
        {gl::kOne, gl::kOneMinusSrcAlpha, render::BlendMode::Alpha},
        {0, 0, render::BlendMode::Alpha},  // keys absent from the file
    };
    for (const Case& c : cases)
        EXPECT_EQ(blendModeForGL(c.source, c.destination), c.expected) << c.source << ", " << c.destination;
}

}  // namespace
}  // namespace engine
