// Render textures: the saved image is upright PNG in the writable folder, the sprite shows it flipped.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Layer.h"
#include "engine/core/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/EngineSession.h"

using namespace engine;
using testing_support::HeadlessGame;

TEST(RenderTexture, SavesAnUprightPngInTheWritableFolder) {
    HeadlessGame game;
    Scene* scene = Scene::create();
    ASSERT_TRUE(game.session->startWithScene(scene));
    LayerColor* topHalf = LayerColor::create(Color4B{255, 0, 0, 255}, 768, 512);
    topHalf->setPosition(0, 512);
    scene->addChild(topHalf);

    RenderTexture* rt = RenderTexture::create(768, 1024);
    ASSERT_NE(rt, nullptr);
    EXPECT_TRUE(rt->getSprite()->isFlippedY());
    rt->beginWithClear(0, 0, 1, 1);
    rt->visitNode(scene);
    rt->end();
    // Any format code: a .png name is written as PNG.
    ASSERT_TRUE(rt->saveToFile("Image_Save.png", ImageFormat::JPEG));
    game.session->stepFrames(1);  // the write reports at the start of the next frame
    EXPECT_TRUE(game.has("saved Image_Save.png"));

    render::Image image;
    ASSERT_TRUE(render::loadImage(files::writablePath() + "Image_Save.png", image));
    ASSERT_EQ(image.width, 768);
    ASSERT_EQ(image.height, 1024);
    auto pixel = [&](int x, int y) { return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]; };
    EXPECT_EQ(pixel(10, 10)[0], 255);  // top row: red
    EXPECT_EQ(pixel(10, 10)[2], 0);
    EXPECT_EQ(pixel(10, 1000)[2], 255);  // bottom: the blue clear colour
    EXPECT_EQ(pixel(10, 1000)[0], 0);
    // Written atomically: no temporary file stays behind.
    for (const auto& entry : std::filesystem::directory_iterator(files::writablePath()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
