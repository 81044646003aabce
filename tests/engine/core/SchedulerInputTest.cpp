// Scheduling, scene replacement, input dispatch, menus and node geometry as the screens rely on them.
#include <gtest/gtest.h>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "tests/support/EngineSession.h"

using namespace engine;
using testing_support::HeadlessGame;

namespace {

// A layer that records what reaches it.
struct ProbeLayer : Layer {
    // Borrowed from the fixture, which sets it right after creation; the handlers below use it
    // without a null check, so a probe layer needs it set before the first touch or key arrives.
    std::vector<std::string>* events = nullptr;
    bool init() override {
        if (!Layer::init()) return false;
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, which is what lets the moved and ended handlers hear
        // about it. Coordinates are cut to whole numbers so that tests can compare plain strings
        // such as "began 100 100".
        listener->onTouchBegan = [this](Touch* t, Event*) {
            events->push_back("began " + std::to_string(int(t->getLocation().x)) + " " +
                              std::to_string(int(t->getLocation().y)));
            return true;
        };
        listener->onTouchMoved = [this](Touch*, Event*) { events->push_back("moved"); };
        listener->onTouchEnded = [this](Touch*, Event*) { events->push_back("ended"); };
        // Priority follows the layer's place in the scene graph, so a menu added above this layer
        // is offered a touch first; the menu test depends on that.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        setKeypadEnabled(true);
        return true;
    }
    void onKeyReleased(int code, Event*) override { events->push_back("key " + std::to_string(code)); }
};

// Starts each test with a running scene that holds one probe layer. Input is queued and then
// handled by stepping frames, so a test has to call frames() before it looks at events, unless it
// uses a session helper such as tap() that steps by itself.
struct EngineFixture : ::testing::Test {
    HeadlessGame game;
    std::vector<std::string> events;
    Scene* scene = nullptr;
    ProbeLayer* layer = nullptr;
    void SetUp() override {
        scene = Scene::create();
        layer = createAutoreleased<ProbeLayer>();
        layer->events = &events;
        // init ran before events was set; nothing is recorded before the first input anyway
        scene->addChild(layer);
        ASSERT_TRUE(game.session->startWithScene(scene));
    }
    void frames(long n) { game.session->stepFrames(n); }
};

// The first callback runs in frame 1, so "lock" is scheduled with the counter at 1 and is due 60
// frames later, in frame 61. The second request under the same key comes at frame 31; had it
// restarted the delay, nothing would have run by frame 62, where the test stops.
TEST_F(EngineFixture, OneShotAfterZeroRunsOnTheNextFrameAndRescheduleKeepsTheDelay) {
    std::vector<uint64_t> ran;
    auto* director = Director::getInstance();
    layer->scheduleOnce([&](float) { ran.push_back(director->getTotalFrames()); }, 0, "zero");
    frames(1);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], 1u);

    layer->scheduleOnce([&](float) { ran.push_back(director->getTotalFrames()); }, 1.0f, "lock");
    frames(30);
    // The added 1000 marks this callback: had it replaced the first one, the recorded value would
    // be above 1000 even with the right timing.
    layer->scheduleOnce([&](float) { ran.push_back(director->getTotalFrames() + 1000); }, 1.0f, "lock");
    frames(31);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1], 61u);  // the first delay stood, and the first callback ran
}

TEST_F(EngineFixture, ActionsAdvanceBeforeCallbacksInAFrame) {
    Node* n = Node::create();
    layer->addChild(n);
    // The move lasts exactly one frame, so the callback reads 10 only if actions advance first;
    // with the order reversed it would read 0, and -1 would mean that it never ran.
    n->runAction(MoveBy::create(1.0f / 60, {10, 0}));
    float seen = -1;
    layer->scheduleOnce([&](float) { seen = n->getPositionX(); }, 0, "read");
    frames(1);
    EXPECT_NEAR(seen, 10.0f, 1e-3);
}

TEST_F(EngineFixture, CallbacksAndActionsEndWithTheirScene) {
    int runs = 0;
    Node* n = Node::create();
    layer->addChild(n);
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    layer->scheduleOnce([&](float) { ++runs; }, 0.5f, "later");
    // The swap is requested before any frame has run, with the callback due after 30 frames.
    // Stepping 60 gives it ample time to fire if it had outlived its scene.
    Director::getInstance()->replaceScene(Scene::create());
    frames(60);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(game.has("scene engine::Scene plain"));
}

TEST_F(EngineFixture, DispatchOffDropsEverythingTouchUpsIncluded) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    game.session->queueTouchDown({100, 100});
    frames(1);
    dispatcher->setEnabled(false);
    game.session->queueTouchUp({100, 100});
    Director::getInstance()->queueKey(false, kKeyBack);
    // This frame has to run while dispatch is off, as queued input is handled when a frame steps.
    // The frame after switching back on then shows that the touch-up and the key were dropped and
    // not merely held back.
    frames(1);
    dispatcher->setEnabled(true);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"began 100 100"}));
    EXPECT_TRUE(game.has("input off"));
    EXPECT_TRUE(game.has("input on"));
}

// A touch-up dropped while dispatch is off ends that touch for its listener, and a touch whose
// begin was dropped gets neither its moves nor its end once dispatch is back on; the next whole
// touch is delivered as usual.
TEST_F(EngineFixture, TouchWithoutADeliveredBeginGetsNoMovesNorEnd) {
    enum class Do { Down, Move, Up, Off, On };
    struct Case {
        const char* name;
        std::vector<Do> steps;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases{
        {"end dropped, the next touch begun inside the lock",
         {Do::Down, Do::Off, Do::Up, Do::Down, Do::On, Do::Move, Do::Up},
         {"began 100 100"}},
        {"end dropped, then moves and an end without a new begin",
         {Do::Down, Do::Off, Do::Up, Do::On, Do::Move, Do::Up},
         {"began 100 100"}},
        {"begin dropped, the rest after the lock", {Do::Off, Do::Down, Do::On, Do::Move, Do::Up}, {}},
    };
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Off and On act at once and use no frame, while each touch step gets a frame of its own,
        // so every event meets the dispatch state set just before it. In the first case only the
        // first Down is delivered: Up and the second Down fall inside the lock, and the last Move
        // and Up belong to a touch whose begin was never seen.
        for (Do step : c.steps) {
            if (step == Do::Off || step == Do::On) {
                dispatcher->setEnabled(step == Do::On);
                continue;
            }
            if (step == Do::Down) game.session->queueTouchDown({100, 100});
            if (step == Do::Move) game.session->queueTouchMove({110, 110});
            if (step == Do::Up) game.session->queueTouchUp({120, 120});
            frames(1);
        }
        EXPECT_EQ(events, c.seen);
        // The cases share one layer and dispatcher, so this whole tap also proves that no
        // half-finished touch is carried into the next case.
        events.clear();
        game.session->tap({300, 300});
        EXPECT_EQ(events, (std::vector<std::string>{"began 300 300", "ended"}));
    }
}

TEST_F(EngineFixture, MenuTakesATouchOnItsItemBeforeTheLayerBelow) {
    int taps = 0;
    auto* item = MenuItemImage::create("Play-Button.png", "Play-Button.png", [&](Ref*) { ++taps; });
    ASSERT_GT(item->getContentSize().width, 0);
    auto* menu = Menu::create(item);
    menu->setPosition(300, 300);
    layer->addChild(menu, 10);
    // The layer below would accept this touch as well, so empty events show that the menu keeps it
    // to itself.
    game.session->tap({300, 300});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(events.empty());

    menu->setEnabled(false);  // a disabled menu takes no touch
    game.session->tap({300, 300});
    EXPECT_EQ(taps, 1);
    // With the menu disabled the same tap falls through to the layer, which records its begin and
    // its end.
    EXPECT_EQ(events.size(), 2u);

    menu->setEnabled(true);  // a touch that ends off the item does not activate it
    game.session->queueTouchDown({300, 300});
    frames(1);
    game.session->queueTouchMove({700, 900});
    frames(1);
    game.session->queueTouchUp({700, 900});
    frames(1);
    EXPECT_EQ(taps, 1);

    // Here the touch-up's own position has to decide, since no move has told the menu that the
    // finger left the item.
    game.session->queueTouchDown({300, 300});  // nor one that ends off it without a move between
    frames(1);
    game.session->queueTouchUp({700, 900});
    frames(1);
    EXPECT_EQ(taps, 1);
}

TEST_F(EngineFixture, MenuItemRemovedWhileHeldIsNotActivated) {
    int taps = 0;
    auto* item = MenuItemImage::create("Play-Button.png", "Play-Button.png", [&](Ref*) { ++taps; });
    auto* menu = Menu::create(item);
    menu->setPosition(300, 300);
    layer->addChild(menu, 10);
    game.session->queueTouchDown({300, 300});
    // The second frame lets the autorelease pool drop its hold, so that ownership is down to the
    // menu before the item is removed. The item pointer must not be used after the removal.
    frames(2);
    item->removeFromParent();  // freed at the end of this frame unless the menu still holds it
    frames(1);
    game.session->queueTouchMove({305, 300});
    frames(1);
    game.session->queueTouchUp({300, 300});
    frames(1);
    EXPECT_EQ(taps, 0);
}

// Removes its next sibling when it enters the running scene.
struct SiblingRemover : Node {
    // Not owned. It is cleared after one use because the removal may free the node, and a later
    // onEnter must not touch it again.
    Node* victim = nullptr;
    void onEnter() override {
        Node::onEnter();
        if (victim) victim->removeFromParent();
        victim = nullptr;
    }
};

// Adding the holder to the running layer makes its children enter in the order they were added, so
// the remover takes out the victim while the holder is still going through them. The victim may be
// freed at that point, so only the holder and the remover are examined afterwards.
TEST_F(EngineFixture, OnEnterMayRemoveASiblingStillToEnter) {
    Node* holder = Node::create();
    auto* remover = createAutoreleased<SiblingRemover>();
    Node* victim = Node::create();
    holder->addChild(remover);
    holder->addChild(victim);
    remover->victim = victim;
    // Keeps the holder alive through the frame that empties the pool, as it has no parent yet. The
    // matching release comes once the layer owns it.
    holder->retain();
    frames(1);  // the pool lets go: the holder is the only owner of its children now
    layer->addChild(holder);
    holder->release();
    EXPECT_EQ(holder->getChildren().size(), 1u);
    EXPECT_TRUE(remover->isRunning());
}

TEST_F(EngineFixture, TransitionLocksInputWhileTheIncomingSceneRuns) {
    int incomingFrames = 0;
    Scene* next = Scene::create();
    Node* n = Node::create();
    next->addChild(n);
    n->schedule([&](float) { ++incomingFrames; }, "tick");
    Director::getInstance()->replaceScene(TransitionRadialCW::create(1.0f, next));
    frames(1);
    EXPECT_TRUE(Director::getInstance()->isTransitionRunning());
    Director::getInstance()->queueKey(false, kKeyBack);
    frames(30);
    // About 30 ticks are expected by now; the lower bound leaves room for the frames around the
    // switch and still proves that the incoming scene runs during the wipe.
    EXPECT_GT(incomingFrames, 25);
    frames(29);
    EXPECT_TRUE(Director::getInstance()->isTransitionRunning());
    frames(1);  // 1.0 s = 60 frames after the switch, within float rounding
    EXPECT_FALSE(Director::getInstance()->isTransitionRunning());
    EXPECT_TRUE(events.empty());
    // The logged name is that of the scene's child, a plain Node here; the empty scene in
    // CallbacksAndActionsEndWithTheirScene is logged as engine::Scene.
    EXPECT_TRUE(game.has("scene engine::Node radial"));
}

// Halfway through the clockwise wipe the left half still shows the old picture, the right half the new.
TEST_F(EngineFixture, RadialWipeHalfwayShowsTheOldPictureOnTheLeft) {
    constexpr Color4B kOld{255, 0, 0, 255}, kNew{0, 0, 255, 255};
    layer->addChild(LayerColor::create(kOld));
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(kNew));
    Director::getInstance()->replaceScene(TransitionRadialCW::create(1.0f, next));
    frames(31);  // the transition starts one frame after the request
    auto* director = Director::getInstance();
    ASSERT_TRUE(director->isTransitionRunning());
    director->renderScene();
    render::Image image;
    ASSERT_TRUE(director->getOpenGLView()->renderer()->readPixels(nullptr, image));
    // Red alone tells the pictures apart: 255 in the old one, 0 in the new. Sampling the middle
    // row makes the result independent of whether rows are stored top first or bottom first.
    auto red = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]; };
    const int midY = image.height / 2;
    EXPECT_EQ(red(image.width / 4, midY), kOld.r);
    EXPECT_EQ(red(image.width * 3 / 4, midY), kNew.r);
}

TEST_F(EngineFixture, BackKeyReachesTheLayerOnceKeypadIsOn) {
    game.session->back();
    Director::getInstance()->queueKey(false, 42);
    frames(1);
    // Key 6 is the back key; 42 shows that other codes reach the layer too, in the order they were
    // queued.
    EXPECT_EQ(events, (std::vector<std::string>{"key 6", "key 42"}));
}

TEST_F(EngineFixture, ScaledToZeroBoxStillTouchesACoveringBox) {
    Sprite* s = Sprite::create("Play-Button.png");
    s->setPosition(200, 300);
    s->setScale(0);
    Rect box = s->getBoundingBox();
    EXPECT_EQ(box.size.width, 0);
    // At scale 0 the anchor offset shrinks to nothing, so the box sits exactly on the node's
    // position. Rectangle edges count as inside, which is why a box without size still contains
    // its own origin.
    EXPECT_EQ(box.origin.x, 200);
    EXPECT_TRUE(Rect(150, 250, 100, 100).intersectsRect(box));
    EXPECT_TRUE(box.containsPoint({200, 300}));
}

TEST_F(EngineFixture, NewTextureKeepsPositionScaleAndRectangle) {
    Sprite* s = Sprite::create("Play-Button.png");
    s->setPosition(10, 20);
    s->setScale(0.5f);
    Rect rect = s->getTextureRect();
    s->setTexture("main_bg.png");
    // Swapping the texture does not adopt the new image's size: the rectangle taken from the first
    // image stays, so code that wants the whole new image must set the rectangle as well.
    EXPECT_EQ(s->getTextureRect().size, rect.size);
    EXPECT_EQ(s->getPosition(), Vec2(10, 20));
    EXPECT_EQ(s->getScale(), 0.5f);
}

TEST_F(EngineFixture, BoundingBoxAndNodeSpaceFollowNestedTransforms) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    layer->addChild(parent);
    Sprite* child = Sprite::create("Play-Button.png");
    child->setPosition(10, 10);
    child->setRotation(90);
    parent->addChild(child);
    Size size = child->getContentSize();
    // The box is in the parent's space, so the parent's scale of 2 does not appear in it.
    Rect box = child->getBoundingBox();  // rotated a quarter turn: width and height swap
    EXPECT_NEAR(box.size.width, size.height, 1e-3);
    EXPECT_NEAR(box.getMidX(), 10, 1e-3);
    // Undoes the parent's offset and then its scale: (120 - 100) / 2 = 10 and (140 - 100) / 2 =
    // 20.
    Vec2 local = parent->convertToNodeSpace({120, 140});
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 20, 1e-4);
}

TEST_F(EngineFixture, LayerKeepsItsOriginWhateverItsAnchor) {
    layer->setAnchorPoint({0.5f, 1.0f});
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(0, 0));
    // The anchor still serves as the pivot for scaling, though it does not shift the layer. With
    // the pivot at y = 1024 the top edge stays put and the bottom goes to 1024 - 1024 * 0.5 = 512.
    layer->setScale(1.0f, 0.5f);  // shrinks toward the top edge
    Vec2 top = layer->convertToWorldSpace({384, 1024});
    Vec2 bottom = layer->convertToWorldSpace({384, 0});
    EXPECT_NEAR(top.y, 1024, 1e-3);
    EXPECT_NEAR(bottom.y, 512, 1e-3);
}

TEST_F(EngineFixture, MissingImageGivesTheStandInAndAnErrorNamingTheFile) {
    Sprite* s = Sprite::create("no_such_image.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(TextureCache::getInstance().isStandIn(s->getTexture().get()));
    // tryCreate reports the missing file as null, where create hands back a usable sprite; callers
    // that need to know must use tryCreate or ask isStandIn.
    EXPECT_EQ(Sprite::tryCreate("no_such_image.png"), nullptr);
    bool named = false;
    for (const auto& line : game.lines)
        if (line.find("error") != std::string::npos && line.find("no_such_image.png") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
    frames(1);
}

}  // namespace
