// Touches against nodes collapsed by a scale of 0 (a popup layer scaled to 0, an item scaled to 0),
// and opacity of image menu items reaching the images they draw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "menus/HitTest.h"
#include "tests/support/EngineSession.h"

using namespace engine;
using testing_support::HeadlessGame;

namespace {

struct CollapsedNodeTest : ::testing::Test {
    HeadlessGame game;
    Layer* layer = nullptr;
    void SetUp() override {
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        ASSERT_TRUE(game.session->startWithScene(scene));
    }
};

TEST(AffineTransformTest, SingularInverseMapsEveryPointOutsideEveryRectangle) {
    const AffineTransform collapsed[] = {
        {0, 0, 0, 0, 100, 100},  // scale 0 on both axes
        {1, 0, 0, 0, 0, 0},      // scale 0 vertically only
        {2, 4, 1, 2, 0, 0},      // rows proportional: a line
    };
    for (const AffineTransform& t : collapsed) {
        EXPECT_FALSE(t.isInvertible());
        Vec2 p = t.inverted().apply({0, 0});
        EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y));
        EXPECT_FALSE(Rect(-1e9f, -1e9f, 2e9f, 2e9f).containsPoint(p));
        EXPECT_FALSE(Rect(p.x, p.y, 10, 10).intersectsRect(Rect(0, 0, 100, 100)));
    }
    AffineTransform scaled{2, 0, 0, 0.5f, 10, 20};
    EXPECT_TRUE(scaled.isInvertible());
    Vec2 back = scaled.inverted().apply(scaled.apply({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, 4, 1e-5);
}

// A menu under a popup layer scaled to 0 used to take every tap anywhere (each touch mapped to the
// item's origin); it takes none, and takes them again once the popup is scaled back up.
TEST_F(CollapsedNodeTest, MenuUnderACollapsedParentTakesNoTouch) {
    int taps = 0;
    auto* popup = Layer::create();
    layer->addChild(popup, 5);
    auto* item = MenuItemImage::create("Play-Button.png", "Play-Button.png", [&](Ref*) { ++taps; });
    auto* menu = Menu::create(item);
    menu->setPosition(0, 0);  // the item's centre at the popup's origin
    popup->addChild(menu);
    const Vec2 taps_at[] = {{0, 0}, {384, 512}, {700, 1000}};

    popup->setScale(0);
    for (Vec2 p : taps_at) game.session->tap(p);
    EXPECT_EQ(taps, 0);

    popup->setScale(1, 0);  // collapsed on one axis only: still a line on screen
    game.session->tap({0, 0});
    EXPECT_EQ(taps, 0);

    item->setScale(0);  // the item itself at scale 0
    popup->setScale(1);
    game.session->tap({0, 0});
    EXPECT_EQ(taps, 0);

    item->setScale(1);
    game.session->tap({5, 5});
    EXPECT_EQ(taps, 1);
}

TEST_F(CollapsedNodeTest, BoundingBoxHitTestSkipsCollapsedNodes) {
    auto* popup = Node::create();
    layer->addChild(popup);
    Sprite* button = Sprite::create("Play-Button.png");
    button->setPosition(0, 0);
    popup->addChild(button);
    popup->setScale(0);
    // The touch converted into the popup, as a screen does before testing the popup's children.
    Vec2 local = popup->convertToNodeSpace({384, 512});
    EXPECT_FALSE(touchHits(button, local));
    EXPECT_FALSE(touchHits(button, {0, 0}));  // even at the very point the popup collapsed to

    popup->setScale(1);
    EXPECT_TRUE(touchHits(button, popup->convertToNodeSpace({0, 0})));
    button->setScale(0);
    EXPECT_FALSE(touchHits(button, {0, 0}));
    // Its box of no size still meets a box that covers its position (overlap tests are unchanged).
    EXPECT_TRUE(button->getBoundingBox().intersectsRect(Rect(-5, -5, 10, 10)));
}

TEST_F(CollapsedNodeTest, ItemOpacityReachesBothImagesAndImagesSetLater) {
    auto* item = MenuItemImage::create("Play-Button.png", "Play-Button.png", nullptr);
    item->setOpacity(0);
    EXPECT_EQ(item->getNormalImage()->getOpacity(), 0);
    EXPECT_EQ(item->getSelectedImage()->getOpacity(), 0);
    item->setOpacity(128);
    item->setNormalImage(Sprite::create("Sound-On.png"));
    EXPECT_EQ(item->getNormalImage()->getOpacity(), 128);
    EXPECT_EQ(item->getSelectedImage()->getOpacity(), 128);
}

// What the screen shows: a fully transparent item draws nothing over the layer below.
TEST_F(CollapsedNodeTest, TransparentItemDrawsNothing) {
    auto* item = MenuItemImage::create("Play-Button.png", "", nullptr);
    auto* menu = Menu::create(item);
    layer->addChild(menu);
    auto pixelAtCentre = [&] {
        Director::getInstance()->renderScene();
        render::Image image;
        EXPECT_TRUE(Director::getInstance()->getOpenGLView()->renderer()->readPixels(nullptr, image));
        size_t at = (static_cast<size_t>(image.height / 2) * image.width + image.width / 2) * 4;
        return Color4B{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
    };
    Color4B shown = pixelAtCentre();
    EXPECT_FALSE(shown.r == 0 && shown.g == 0 && shown.b == 0);
    item->setOpacity(0);
    Color4B hidden = pixelAtCentre();
    EXPECT_EQ(hidden.r, 0);
    EXPECT_EQ(hidden.g, 0);
    EXPECT_EQ(hidden.b, 0);
}

}  // namespace
