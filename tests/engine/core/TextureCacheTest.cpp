// The texture cache: missing and broken images shown as one shared, visible and touchable stand-in,
// each failure named once; and the textures a replaced scene alone drew let go of once that scene
// is gone (after its transition, when it has one), while textures still held stay.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "tests/support/EngineSession.h"

namespace engine {
namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

constexpr int kSide = TextureCache::kStandInSide;

struct TextureCacheTest : ::testing::Test {
    void SetUp() override {
        game = testing_support::gameOnAssets(assets);
        scene = Scene::create();
        ASSERT_TRUE(game->session->startWithScene(scene));
        for (const char* name : {"a.png", "b.png", "c.png"}) writeImage(name, 40, 30);
    }
    void TearDown() override { game.reset(); }

    void writeImage(const std::string& name, int width, int height) {
        render::Image image{width, height,
                            std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 200)};
        ASSERT_TRUE(render::savePNG(image, (assets.path() / name).string()));
    }
    void writeBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(assets.path() / name, std::ios::binary) << bytes;
    }
    size_t errorsNaming(const std::string& name) const {
        size_t n = 0;
        for (const std::string& line : game->bodies())
            n += line.starts_with("error ") && line.find(name) != std::string::npos;
        return n;
    }
    // Pixels of the next drawn frame.
    render::Image drawnFrame() {
        Director::getInstance()->renderScene();
        render::Image image;
        EXPECT_TRUE(Director::getInstance()->getOpenGLView()->renderer()->readPixels(nullptr, image));
        return image;
    }
    // Output pixel (x, y) of a design point.
    static Vec2 outputPoint(Vec2 design) {
        return Director::getInstance()->getOpenGLView()->designToOutput().apply(design);
    }
    static bool isMagenta(const render::Image& image, Vec2 at) {
        const size_t i = (static_cast<size_t>(at.y) * image.width + static_cast<size_t>(at.x)) * 4;
        return image.rgba[i] == 255 && image.rgba[i + 1] == 0 && image.rgba[i + 2] == 255;
    }
    void step() { game->session->stepFrames(1); }

    TempDir assets;  // outlives the session
    std::unique_ptr<HeadlessGame> game;
    Scene* scene = nullptr;
};

TEST_F(TextureCacheTest, MissingOrBrokenImagesShowTheSharedStandInAndAreNamedOnce) {
    std::string png;
    {
        std::ifstream in(assets.path() / "a.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    writeBytes("garbage.png", "this is not an image");
    writeBytes("truncated.png", png.substr(0, 40));
    writeBytes("empty.png", "");
    render::TexturePtr standIn = TextureCache::getInstance().standIn();
    ASSERT_NE(standIn, nullptr);
    for (const char* name : {"absent.png", "garbage.png", "truncated.png", "empty.png"}) {
        SCOPED_TRACE(name);
        game->clear();
        for (int use = 0; use < 2; ++use) {
            Sprite* sprite = Sprite::create(name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getTexture(), standIn) << "made once and shared";
            EXPECT_EQ(sprite->getContentSize(), Size(kSide, kSide));
            // Something to touch and drag, like any picture.
            sprite->setPosition(300, 400);
            EXPECT_TRUE(sprite->getBoundingBox().containsPoint({300 + kSide / 2 - 1, 400}));
        }
        EXPECT_EQ(Sprite::tryCreate(name), nullptr) << "callers that leave such nodes out still can";
        EXPECT_EQ(errorsNaming(name), 1u) << "one error line, not one per use";
    }
    EXPECT_FALSE(TextureCache::getInstance().isStandIn(TextureCache::getInstance().addImage("a.png").get()));
}

TEST_F(TextureCacheTest, TheStandInIsDrawnAsAMagentaAndBlackCheckerboard) {
    Sprite* sprite = Sprite::create("absent.png");
    sprite->setPosition(200, 300);
    sprite->setScale(2.0f);
    scene->addChild(sprite);
    step();
    const render::Image frame = drawnFrame();
    // Squares of 8 texels, drawn at twice the size: the corner square is magenta, its neighbour black.
    const Vec2 corner = outputPoint({200 - kSide + 8, 300 + kSide - 8});
    const Vec2 neighbour = outputPoint({200 - kSide + 24, 300 + kSide - 8});
    EXPECT_TRUE(isMagenta(frame, corner));
    EXPECT_FALSE(isMagenta(frame, neighbour));
}

// A missing image given to a sprite that already shows one keeps its place, scale and rectangle,
// and the stand-in covers that whole rectangle.
TEST_F(TextureCacheTest, AMissingImageSetLaterCoversTheSpritesRectangle) {
    writeImage("wide.png", 400, 200);
    Sprite* sprite = Sprite::create("wide.png");
    sprite->setPosition(384, 512);
    scene->addChild(sprite);
    sprite->setTexture("absent.png");
    EXPECT_TRUE(TextureCache::getInstance().isStandIn(sprite->getTexture().get()));
    EXPECT_EQ(sprite->getContentSize(), Size(400, 200));
    step();
    const render::Image frame = drawnFrame();
    // The first squares of the stretched checkerboard at the far corners are magenta.
    const float square = 400.0f / 8;  // 8 squares across
    EXPECT_TRUE(isMagenta(frame, outputPoint({184 + square / 2, 612 - 100.0f / 8})));
    EXPECT_TRUE(isMagenta(frame, outputPoint({584 - square / 2 - square, 612 - 100.0f / 8})));
}

struct SceneSwitch {
    const char* name;
    float transitionSeconds;  // 0: plain replacement
};

struct TextureReleaseTest : TextureCacheTest, ::testing::WithParamInterface<SceneSwitch> {};

TEST_P(TextureReleaseTest, AReplacedScenesTexturesGoWhenItIsGoneAndHeldOnesStay) {
    scene->addChild(Sprite::create("a.png"));
    scene->addChild(Sprite::create("c.png"));
    const std::weak_ptr<render::Texture> onlyTheOldScene = TextureCache::getInstance().addImage("a.png");
    const render::TexturePtr heldElsewhere = TextureCache::getInstance().addImage("c.png");
    step();

    Scene* next = Scene::create();
    next->addChild(Sprite::create("b.png"));
    const std::weak_ptr<render::Texture> theNewScene = TextureCache::getInstance().addImage("b.png");
    const float seconds = GetParam().transitionSeconds;
    Director::getInstance()->replaceScene(seconds > 0 ? TransitionRadialCW::create(seconds, next) : next);
    step();
    if (seconds > 0) {
        // Both scenes draw while the wipe runs.
        EXPECT_FALSE(onlyTheOldScene.expired());
        game->session->stepSeconds(seconds - 0.1);
        EXPECT_FALSE(onlyTheOldScene.expired());
        game->session->stepSeconds(0.2);
        ASSERT_FALSE(Director::getInstance()->isTransitionRunning());
    }
    EXPECT_TRUE(onlyTheOldScene.expired()) << "released with the scene that drew it";
    EXPECT_FALSE(theNewScene.expired());
    EXPECT_EQ(TextureCache::getInstance().addImage("b.png"), theNewScene.lock())
        << "the new scene's stays cached";
    EXPECT_EQ(TextureCache::getInstance().addImage("c.png"), heldElsewhere)
        << "a texture held elsewhere stays";
    EXPECT_EQ(heldElsewhere->width(), 40);
    // A name let go of simply loads again.
    render::TexturePtr again = TextureCache::getInstance().addImage("a.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width(), 40);
    EXPECT_FALSE(TextureCache::getInstance().isStandIn(again.get()));
}

INSTANTIATE_TEST_SUITE_P(Switches, TextureReleaseTest,
                         ::testing::Values(SceneSwitch{"plain", 0.0f}, SceneSwitch{"radial", 1.0f}),
                         [](const ::testing::TestParamInfo<SceneSwitch>& info) { return info.param.name; });

}  // namespace
}  // namespace engine
