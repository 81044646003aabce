// Wardrobe helpers: layout-row sprites and the way back to the map.
#include "dressup/WardrobeScreen.h"

#include "engine/core/Director.h"
#include "menus/level_screen.h"

engine::Sprite* WardrobeScreen::addSprite(const WardrobeSprite& row) {
    engine::Sprite* sprite = engine::Sprite::create(row.image);
    sprite->setPosition(design(row.position.x, row.position.y));
    sprite->setScale(row.scale.x * sx, row.scale.y * sy);
    addChild(sprite);
    return sprite;
}

void WardrobeScreen::backAction() {
    level_screen::returnThroughRadialWipe();
}
