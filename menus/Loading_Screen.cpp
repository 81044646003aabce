// Loading screen: layout tables and the walkers that build and animate them.
#include "menus/Loading_Screen.h"

#include <iterator>
#include <string>

#include "app/AdmobHelper.h"
#include "app/NumberedName.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "menus/HelloWorld.h"

namespace {
using engine::Vec2;

// Cloud 1 covers 1200 design units in 12 s, 100 per second. A flight outlasts the 11 s of
// kMainMenuAt, so the hidden return comes into play only if that limit is raised above 12.
constexpr float kCloudTravel = 12.0f;  // seconds across the sky
constexpr float kReturnTime = 0.1f;    // hidden jump back to the start
constexpr float kTreeSwing = 1.0f;     // seconds per half swing
constexpr float kBirdFrameDelay = 0.2f;
constexpr float kWalkFrameDelay = 0.5f;
// Seconds until Replace_scene(). The last entrance to finish is the badge's, at 3 + 3 = 6 s, so a
// value below 6 would cut it short.
constexpr float kMainMenuAt = 11.0f;

struct CloudRow {
    const char* image;
    Vec2 start, end;
};
constexpr CloudRow kClouds[] = {
    {"Cloud-1.png", {1000, 680}, {-200, 680}},  // cloud 1
    {"Cloud-2.png", {-384, 830}, {850, 830}},   // cloud 2
    {"Cloud-3.png", {1000, 950}, {-200, 950}},  // cloud 3
};

struct TreeRow {
    const char* image;
    Vec2 position;
    float firstAngle, secondAngle;
};
constexpr TreeRow kTrees[] = {
    {"Tree-1.png", {252.216034f, 208.498505f}, -2, 2},  // tree 1
    {"Tree-2.png", {396.978241f, 235.454239f}, 2, -2},  // tree 2
    {"Tree-3.png", {528.761841f, 233.45752f}, -2, 2},   // tree 3
};

struct BirdRow {
    Vec2 start, end;
    float flightTime;
    // Later flights begin here, not at start, with the same flightTime. Bird 1 first covers 800
    // units across in 5 s, then 980 from x -210, so it flies faster from the second round on.
    Vec2 returnPoint;
};
constexpr BirdRow kBirds[] = {
    {{-30, 650.772095f}, {770, 940}, 5.0f, {-210, 650}},   // bird 1
    {{-120, 700.772095f}, {770, 740}, 5.5f, {-30, 650}},   // bird 2
    {{-210, 500.772095f}, {770, 840}, 6.0f, {-120, 650}},  // bird 3
};
constexpr const char* kBirdFirstFrame = "Bird-1.png";
constexpr const char* kBirdFrames = "Bird-%d.png";
constexpr int kBirdFrameCount = 5;

// Title, loading badge, boy and girl: a delayed move or grow plus a second, endless action.
struct FigureRow {
    const char* image;
    Vec2 start;
    float startScale;    // times (sx, sy)
    float delay;         // before action 1
    float duration;      // of action 1
    // Not read when grows is true, hence the empty value in the badge's row.
    Vec2 moveTo;         // action 1 moves here ...
    bool grows;          // ... or scales to 1.0 instead
    const char* frames;  // printf pattern of the endless frame animation, or null for the sway
    int frameCount;
    float frameDelay;
};
// Row order must match figures[] in init(). Entrances end at 2 + 2 = 4 s for the title, 6 s for
// the badge, 2 s for the boy and 4 s for the girl.
constexpr FigureRow kFigures[] = {
    {"Quessa_Loading_Title.png", {384, 1500}, 1, 2, 2, {384, 800}, false, nullptr, 0, 0},    // title
    {"Loading-1.png", {384, 480}, 0, 3, 3, {}, true, "Loading-%d.png", 4, kWalkFrameDelay},  // badge
    {"boy1.png",
     {800, 175.552643f},
     1,
     0,
     2,
     {642.574829f, 180.552643f},
     false,
     "boy%d.png",
     10,
     kWalkFrameDelay},  // boy
    {"girl1.png",
     {-200, 175.552643f},
     1,
     2,
     2,
     {135.414459f, 175.552643f},
     false,
     "girl%d.png",
     10,
     kWalkFrameDelay},  // girl
};
constexpr float kTitleSwayAngle = 5.0f;
constexpr float kTitleSwayTime = 1.0f;

// Files are numbered from 1 to count inclusive: "Bird-%d.png" with 5 loads Bird-1.png to
// Bird-5.png. One pass lasts count x delay, here 5 x 0.2 = 1 s.
engine::Animation* frameAnimation(const char* pattern, int count, float delay) {
    engine::Animation* animation = engine::Animation::create();
    for (int i = 1; i <= count; ++i) animation->addSpriteFrameWithFile(numberedName(pattern, i));
    animation->setDelayPerUnit(delay);
    return animation;
}
}  // namespace

bool Loading_Screen::init() {
    if (!Layer::init()) return false;
    // The dispatcher belongs to the Director, not to this layer, so a disabled state left by
    // another screen would also silence the listeners registered below.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    setKeypadEnabled(true);
    setUpDesignSpace();
    setTopAnchor();

    background = engine::Sprite::create("Loading_Background.png");
    background->setPosition(design(384, 512));
    background->setScale(sx, sy);
    // No addChild call here gives a z-order, so the order of the blocks is the drawing order:
    // background, clouds, trees, birds, then the figures in front.
    addChild(background);

    // Inside the class kClouds is the count, 3, while ::kClouds is the table above. Sprites are
    // indexed from 1 and rows from 0, hence i - 1; clouds[0] stays null. Trees and birds follow
    // the same scheme.
    for (int i = 1; i <= kClouds; ++i) {
        const CloudRow& row = ::kClouds[i - 1];
        clouds[i] = engine::Sprite::create(row.image);
        clouds[i]->setPosition(design(row.start.x, row.start.y));
        clouds[i]->setScale(sx, sy);
        // MoveTo starts from wherever the sprite stands, so each round needs the move back; Hide
        // and Show keep that jump out of sight.
        clouds[i]->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveTo::create(kCloudTravel, design(row.end.x, row.end.y)), engine::Hide::create(),
             engine::MoveTo::create(kReturnTime, design(row.start.x, row.start.y)),
             engine::Show::create()})));
        addChild(clouds[i]);
    }

    for (int i = 1; i <= kTrees; ++i) {
        const TreeRow& row = ::kTrees[i - 1];
        trees[i] = engine::Sprite::create(row.image);
        trees[i]->setPosition(design(row.position.x, row.position.y));
        trees[i]->setAnchorPoint({0.5f, 0.0f});  // after the position: the position is the trunk's foot
        trees[i]->setScale(sx, sy);
        // The first half swing goes from upright to firstAngle, 2 degrees; later ones span the 4
        // degrees between -2 and 2 in the same 1 s.
        trees[i]->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::RotateTo::create(kTreeSwing, row.firstAngle),
                                      engine::RotateTo::create(kTreeSwing, row.secondAngle)})));
        addChild(trees[i]);
    }

    for (int i = 1; i <= kBirds; ++i) {
        const BirdRow& row = ::kBirds[i - 1];
        birds[i] = engine::Sprite::create(kBirdFirstFrame);
        birds[i]->setPosition(design(row.start.x, row.start.y));
        birds[i]->setScale(sx, sy);
        birds[i]->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveTo::create(row.flightTime, design(row.end.x, row.end.y)), engine::Hide::create(),
             engine::MoveTo::create(kReturnTime, design(row.returnPoint.x, row.returnPoint.y)),
             engine::Show::create()})));
        birds[i]->runAction(engine::RepeatForever::create(
            engine::Animate::create(frameAnimation(kBirdFrames, kBirdFrameCount, kBirdFrameDelay))));
        addChild(birds[i]);
    }

    engine::Sprite** figures[] = {&title, &loading_badge, &boy, &girl};
    for (size_t i = 0; i < std::size(kFigures); ++i) {
        const FigureRow& row = kFigures[i];
        engine::Sprite* sprite = engine::Sprite::create(row.image);
        *figures[i] = sprite;
        sprite->setPosition(design(row.start.x, row.start.y));
        sprite->setScale(row.startScale * sx, row.startScale * sy);
        // The cast gives both branches a common type, which ScaleTo* and MoveTo* lack. Growth ends
        // at (sx, sy), the full design scale.
        engine::FiniteTimeAction* first =
            row.grows ? static_cast<engine::FiniteTimeAction*>(engine::ScaleTo::create(row.duration, sx, sy))
                      : engine::MoveTo::create(row.duration, design(row.moveTo.x, row.moveTo.y));
        sprite->runAction(
            row.delay > 0 ? engine::Sequence::create({engine::DelayTime::create(row.delay), first}) : first);
        // The endless action ignores row.delay and runs beside the first one: boy and girl step
        // through their frames while moving and go on after they arrive.
        if (row.frames)
            sprite->runAction(engine::RepeatForever::create(
                engine::Animate::create(frameAnimation(row.frames, row.frameCount, row.frameDelay))));
        else
            sprite->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::RotateTo::create(kTitleSwayTime, kTitleSwayAngle),
                                          engine::RotateTo::create(kTitleSwayTime, -kTitleSwayAngle)})));
        addChild(sprite);
    }

    startViewScaleChain(view_scale::kLoadingScreen);
    scheduleOnce([this](float dt) { Replace_scene(dt); }, kMainMenuAt, "Replace_scene");
    registerTouchListener();
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    registerKeyListener();
    return true;
}

bool Loading_Screen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = touch->getLocation();  // taken and ignored
    return true;
}

// Called once by the timer set in init(). The scene is replaced, not stacked, so the main menu has
// no loading screen beneath it.
void Loading_Screen::Replace_scene(float) {
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
}

// Changes no scene itself and leaves the timer from init() as it is.
void Loading_Screen::backAction() {
    AdmobHelper::exitDialog();
}
