// Play-area stand-in: background, view-scale chain, touch and key wiring, back key to the map.
#include "menus/PlayAreaPlaceholder.h"

#include "engine/core/Transition.h"
#include "menus/level_screen.h"

namespace {
constexpr engine::Vec2 kBackgroundAt{384, 512};
constexpr float kBackTransition = 1.0f;  // seconds of the clockwise radial wipe
}  // namespace

bool PlayAreaPlaceholder::init() {
    if (!Layer::init()) return false;
    setTopAnchor();
    setUpDesignSpace();
    background = engine::Sprite::create(row_.background);
    background->setPosition(design(kBackgroundAt.x, kBackgroundAt.y));
    background->setScale(sx, sy);
    addChild(background);
    startViewScaleChain(row_.viewScale);
    registerTouchListener();
    if (row_.keypadDelay > play_area_placeholder::kKeypadAtOnce)
        enableKeypadAfter(row_.keypadDelay);
    else
        setKeypadEnabled(true);
    registerKeyListener();
    return true;
}

void PlayAreaPlaceholder::backAction() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionRadialCW::create(kBackTransition, level_screen::createScene()));
}
