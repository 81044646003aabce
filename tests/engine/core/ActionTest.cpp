// Actions as the screens rely on them: stacking relative moves, rotate-to's short way, jumps,
// back easing, sequences with a zero-length head, carried-over repeats and frame animation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Sprite.h"
#include "tests/support/EngineSession.h"

using namespace engine;
using testing_support::HeadlessGame;

namespace {

struct ActionFixture : ::testing::Test {
    HeadlessGame game;
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        ASSERT_TRUE(game.session->startWithScene(scene));
    }
    void frames(long n) { game.session->stepFrames(n); }
};

TEST_F(ActionFixture, OverlappingRelativeMovesAddUp) {
    node->runAction(EaseBackInOut::create(MoveBy::create(0.5f, {-768, 0})));
    frames(12);  // 0.2 s later a second slide starts while the first still runs
    node->runAction(EaseBackInOut::create(MoveBy::create(0.5f, {-768, 0})));
    frames(60);
    EXPECT_NEAR(node->getPositionX(), -1536.0f, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, MoveToFixesItsOffsetWhenItStarts) {
    node->setPosition(100, 0);
    node->runAction(Sequence::create({DelayTime::create(0.5f), MoveTo::create(0.5f, {0, 0})}));
    node->runAction(MoveBy::create(0.25f, {50, 0}));  // done before the move-to starts
    frames(70);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-3);
}

TEST_F(ActionFixture, RotateToTurnsTheShortWayFromTheAngleModulo360) {
    struct Case {
        float start, target, halfway;
    } cases[] = {
        {0, 90, 45},        // plain
        {350, 10, 360},     // across 0: 350 -> 370
        {720, -30, -15},    // 720 mod 360 = 0
        {-170, 170, -180},  // across 180: -170 -> -190
        {0, 810, 45},       // beyond a full turn: 810 is 90 the short way
    };
    for (const Case& c : cases) {
        node->setRotation(c.start);
        node->runAction(RotateTo::create(1.0f, c.target));
        frames(30);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-2) << c.start << " -> " << c.target;
        frames(31);
        node->stopAllActions();
    }
}

TEST_F(ActionFixture, JumpByFollowsTheArcAndStacks) {
    node->runAction(JumpBy::create(1.0f, {0, 0}, 5, 3));
    frames(10);  // t = 1/6: f = 0.5, top of the first jump
    EXPECT_NEAR(node->getPositionY(), 5.0f, 1e-3);
    node->runAction(MoveBy::create(0.5f, {0, 100}));
    frames(50);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-3);  // landed, moved by the other action
}

TEST(EaseCurves, BackCurvesMatchTheirFormulas) {
    HeadlessGame game;
    Scene* scene = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    game.session->startWithScene(scene);
    const float s = 1.70158f;
    // Actions are made when used: the autorelease pool empties after every frame.
    struct Case {
        std::function<FiniteTimeAction*()> make;
        float t, expected;
    } cases[] = {
        {[] {
             return EaseBackIn::create(MoveBy::create(1, {1000, 0}));
         },
         0.5f, ((s + 1) * 0.125f - s * 0.25f)},
        {[] {
             return EaseBackOut::create(MoveBy::create(1, {1000, 0}));
         },
         0.5f, (-0.5f * -0.5f * ((s + 1) * -0.5f + s) + 1)},
        {[] {
             return EaseBackInOut::create(MoveBy::create(1, {1000, 0}));
         },
         0.25f, (0.5f * 0.5f * ((s * 1.525f + 1) * 0.5f - s * 1.525f)) / 2},
    };
    for (const Case& c : cases) {
        n->setPosition(0, 0);
        n->runAction(c.make());
        game.session->stepFrames(std::lround(c.t * 60));
        EXPECT_NEAR(n->getPositionX(), 1000 * c.expected, 0.5f);
        n->stopAllActions();
    }
}

TEST_F(ActionFixture, ZeroLengthHeadOfASequenceRunsInTheFirstStep) {
    node->runAction(Sequence::create({DelayTime::create(0), RotateBy::create(0.5f, 180)}));
    frames(1);
    EXPECT_NEAR(node->getRotation(), 180.0f / 30, 1e-3);
}

TEST_F(ActionFixture, RepeatForeverCarriesTheLeftOverTime) {
    // Rounds of 0.25 s with 1/60 s frames do not line up; the carried time keeps the phase.
    node->runAction(RepeatForever::create(MoveBy::create(0.25f, {10, 0})));
    frames(600);  // 10 s = 40 rounds
    EXPECT_NEAR(node->getPositionX(), 400.0f, 0.05f);
}

TEST_F(ActionFixture, RepeatedSequenceCallsItsFunctionEveryRound) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&calls] { ++calls; })})));
    frames(61);  // just past 1 s = 4 rounds
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionFixture, FrameAnimationEndsOnItsLastFrame) {
    Sprite* sprite = Sprite::create("boy1.png");
    scene->addChild(sprite);
    Animation* animation = Animation::create();
    for (const char* name : {"boy1.png", "boy2.png", "boy3.png"}) animation->addSpriteFrameWithFile(name);
    animation->setDelayPerUnit(0.5f);
    sprite->runAction(Animate::create(animation));
    frames(31);
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance().addImage("boy2.png"));
    frames(120);
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance().addImage("boy3.png"));
}

TEST_F(ActionFixture, ShowHideAndTwoActionsAtOnce) {
    node->runAction(Sequence::create({Hide::create(), DelayTime::create(0.5f), Show::create()}));
    node->runAction(ScaleTo::create(0.5f, 2.0f));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    frames(30);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

}  // namespace
