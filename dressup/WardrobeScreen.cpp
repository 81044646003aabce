// Wardrobe helpers: layout-row sprites and the way back to the map.
#include "dressup/WardrobeScreen.h"

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "menus/level_screen.h"

namespace {
constexpr float kBackTransition = 1.0f;  // seconds of the clockwise radial wipe
}  // namespace

engine::Sprite* WardrobeScreen::addSprite(const WardrobeSprite& row) {
    engine::Sprite* sprite = engine::Sprite::create(row.image);
    sprite->setPosition(design(row.position.x, row.position.y));
    sprite->setScale(row.scale.x * sx, row.scale.y * sy);
    addChild(sprite);
    return sprite;
}

void WardrobeScreen::backAction() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionRadialCW::create(kBackTransition, level_screen::createScene()));
}
