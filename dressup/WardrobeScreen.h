// What the two wardrobes share beyond the item catalogue: plain sprites built from layout rows and
// the back key's way to the activity map (a clockwise radial wipe of 1.0 s).
#pragma once

#include "catalogue/ItemCatalogue.h"
#include "engine/core/Geometry.h"
#include "engine/core/Sprite.h"

// One plain sprite of a wardrobe's layout table.
struct WardrobeSprite {
    const char* image;
    engine::Vec2 position;  // design units
    engine::Vec2 scale;     // times (sx, sy)
};

class WardrobeScreen : public ItemCatalogueScreen {
  protected:
    explicit WardrobeScreen(const CatalogueTable& table) : ItemCatalogueScreen(table) {}

    // Creates the row's sprite, places and scales it in design space and adds it at z-order 0.
    engine::Sprite* addSprite(const WardrobeSprite& row);
    void backAction() override;
};
