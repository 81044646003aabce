// Paged link strip: layout tables, the arrow handlers and the strip step of the touch handler.
#include "menus/LinkStrip.h"

#include "app/AdmobHelper.h"
#include "engine/core/Action.h"
#include "menus/HitTest.h"

namespace {
using engine::Vec2;

constexpr int kStripPages = 11;          // pages 0 to 10
constexpr float kPageWidth = 768.0f;     // raw: the strip moves by whole design pages
constexpr float kStripHeight = 1024.0f;  // raw
constexpr int kStripZ = 50;
constexpr int kArrowZ = 100;
constexpr float kSlideTime = 0.5f;
constexpr int kLastPage = 10;
constexpr int kFirstPage = 0;
constexpr float kTileY = 512.0f;  // design units (times sy)
constexpr const char* kTileImage = "game4.png";

struct TileRow {
    int page;  // tile centred on its page: x = 768 x page + 384, raw
    void (*link)();
};
constexpr TileRow kTiles[LinkStripScreen::kLinkTiles] = {
    {7, &AdmobHelper::game1_link},   // tile 1, x 5760
    {8, &AdmobHelper::game2_link},   // tile 2, x 6528
    {9, &AdmobHelper::game3_link},   // tile 3, x 7296
    {10, &AdmobHelper::game4_link},  // tile 4, x 8064
};

struct ArrowRow {
    const char* image;
    int tag;
    Vec2 start;   // design units: where the arrow's menu stands after the build
    Vec2 shown;   // design units: where the other arrow's tap brings it
    Vec2 parked;  // raw, outside the view: where its own last tap sends it
};
constexpr ArrowRow kNextArrow{"Level_Next.png", 1, {700000, 220}, {700, 220}, {1200, 220}};
constexpr ArrowRow kPreviousArrow{"Level_Previous.png", 2, {-70, 220}, {70, 220}, {-200, 220}};

constexpr const char* kHomeImage = "Home-Button.png";
constexpr int kHomeTag = 1;
constexpr int kHomeMenuZ = 100;
constexpr float kHomePulseLow = 0.9f, kHomePulseHigh = 1.0f, kHomePulseTime = 0.8f;  // absolute scales
}  // namespace

void LinkStripScreen::addHomeButton(engine::Vec2 designPoint, engine::MenuItem::Callback onTap) {
    home_button = engine::MenuItemImage::create(kHomeImage, kHomeImage, std::move(onTap));
    home_button->setScale((sx + sy) / 2);
    home_button->setTag(kHomeTag);
    home_button->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kHomePulseTime, kHomePulseLow),
                                  engine::ScaleTo::create(kHomePulseTime, kHomePulseHigh)})));
    home_menu = engine::Menu::create(home_button);
    home_menu->setPosition(design(designPoint.x, designPoint.y));
    addChild(home_menu, kHomeMenuZ);
}

void LinkStripScreen::addPageStrip() {
    page_strip = engine::LayerColor::create({0, 0, 0, 0}, kStripPages * kPageWidth, kStripHeight);
    page_strip->setPosition(0, 0);
    addChild(page_strip, kStripZ);
}

void LinkStripScreen::addLinkTiles() {
    for (int i = 0; i < kLinkTiles; ++i) {
        link_tiles[i] = engine::Sprite::create(kTileImage);
        link_tiles[i]->setPosition(kPageWidth * kTiles[i].page + kPageWidth / 2, kTileY * sy);
        link_tiles[i]->setScale(sx, sy);
        page_strip->addChild(link_tiles[i]);
    }
}

namespace {
engine::Menu* arrowMenu(const ArrowRow& row, engine::MenuItemImage*& item,
                        engine::MenuItem::Callback callback, float sx, float sy) {
    item = engine::MenuItemImage::create(row.image, row.image, std::move(callback));
    item->setScale((sx + sy) / 2);
    item->setTag(row.tag);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(row.start.x * sx, row.start.y * sy);
    return menu;
}
}  // namespace

void LinkStripScreen::addNextArrow() {
    next_menu = arrowMenu(
        kNextArrow, next_arrow, [this](engine::Ref* sender) { next_clicked(sender); }, sx, sy);
    addChild(next_menu, kArrowZ);
}

void LinkStripScreen::addPreviousArrow() {
    previous_menu = arrowMenu(
        kPreviousArrow, previous_arrow, [this](engine::Ref* sender) { previous_clicked(sender); }, sx, sy);
    addChild(previous_menu, kArrowZ);
}

void LinkStripScreen::next_clicked(engine::Ref*) {
    playClick("click.mp3");
    ++page_index;
    // Relative moves: taps during a slide add up, so the strip rests at -768 x page_index.
    page_strip->runAction(
        engine::EaseBackInOut::create(engine::MoveBy::create(kSlideTime, {-kPageWidth, 0})));
    if (page_index == kLastPage) next_menu->setPosition(kNextArrow.parked);
    previous_menu->setPosition(design(kPreviousArrow.shown.x, kPreviousArrow.shown.y));
}

void LinkStripScreen::previous_clicked(engine::Ref*) {
    playClick("click.mp3");
    --page_index;
    page_strip->runAction(engine::EaseBackInOut::create(engine::MoveBy::create(kSlideTime, {kPageWidth, 0})));
    if (page_index == kFirstPage) previous_menu->setPosition(kPreviousArrow.parked);
    next_menu->setPosition(design(kNextArrow.shown.x, kNextArrow.shown.y));
}

void LinkStripScreen::convertTouchPointToStrip() {
    touch_point = page_strip->convertToNodeSpace(touch_point);
}

void LinkStripScreen::testLinkTiles() {
    for (int i = 0; i < kLinkTiles; ++i) {
        if (!touchHits(link_tiles[i], touch_point)) continue;
        playClick("level_viewtap.mp3");
        kTiles[i].link();
    }
}
