// One row of a screen's sprite table (image, design position, scale factors) and the step that
// puts it on the screen: placed at the design point, scaled by the factors times (sx, sy), added
// to the screen at z-order 0. Shared by the puzzle and the photo shoot.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Sprite.h"

struct SpriteRow {
    const char* image;
    engine::Vec2 position;  // design units
    float scaleX = 1;       // times sx
    float scaleY = 1;       // times sy
};

inline engine::Sprite* addSpriteRow(ScreenLayer& screen, const SpriteRow& row) {
    engine::Sprite* sprite = engine::Sprite::create(row.image);
    sprite->setPosition(row.position.x * screen.sx, row.position.y * screen.sy);
    sprite->setScale(row.scaleX * screen.sx, row.scaleY * screen.sy);
    screen.addChild(sprite);
    return sprite;
}
