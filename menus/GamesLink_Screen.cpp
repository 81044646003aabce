// More-games page: layout table of the tiles and buttons, and the touch tests.
#include "menus/GamesLink_Screen.h"

#include "app/AdmobHelper.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "menus/HitTest.h"
#include "menus/level_screen.h"

namespace {
using engine::Vec2;

constexpr const char* kBackgroundImage = "dress_up_level_background.png";
constexpr Vec2 kBackgroundAt{384, 512};

// Tiles rock about their top centre; the columns swing in opposite senses (absolute angles).
constexpr float kRockTime = 0.5f;
// With this anchor a tile's position is the middle of its top edge, so y = 800 in a row is where
// the tile hangs from, not its centre.
constexpr Vec2 kTopCentre{0.5f, 1.0f};
struct TileRow {
    const char* image;
    Vec2 position;  // design units
    float firstAngle, secondAngle;
    void (*link)();
};
// Row i supplies both the picture of tiles[i] and the link called when tiles[i] is hit, so a row
// has to move as a whole. A row too many does not compile, but a missing one would leave a null
// image and a null link.
constexpr TileRow kTileRows[GamesLink_Screen::kTiles] = {
    {"game1.png", {170, 800}, 3, -3, &AdmobHelper::game1_link},  // tile 1
    {"game2.png", {600, 800}, -3, 3, &AdmobHelper::game2_link},  // tile 2
    {"game3.png", {170, 400}, 3, -3, &AdmobHelper::game3_link},  // tile 3
    {"game4.png", {600, 400}, -3, 3, &AdmobHelper::game4_link},  // tile 4
};

constexpr const char* kBackImage = "Level_Previous.png";
constexpr Vec2 kBackAt{100, 958};
// Absolute scales: once the pulse runs, they replace the (sx, sy) set on the button.
constexpr float kBackPulseLow = 0.9f, kBackPulseHigh = 1.0f, kBackPulseTime = 0.5f;

constexpr const char* kVideoImage = "video_ads_button.png";
constexpr Vec2 kVideoAt{700.430603f, 958.25061f};
constexpr float kVideoScale = 0.9f;  // times (sx, sy)

constexpr const char* kTapSound = "level_viewtap.mp3";
}  // namespace

bool GamesLink_Screen::init() {
    if (!Layer::init()) return false;
    // The back key is live at once here, without the delay the main menu uses.
    setKeypadEnabled(true);
    setTopAnchor();
    setUpDesignSpace();
    engine::log("1_level");

    background = engine::Sprite::create(kBackgroundImage);
    background->setPosition(design(kBackgroundAt.x, kBackgroundAt.y));
    background->setScale(sx, sy);
    addChild(background);
    engine::log("2_level");
    engine::log("3_level");

    for (int i = 0; i < kTiles; ++i) {
        const TileRow& row = kTileRows[i];
        tiles[i] = engine::Sprite::create(row.image);
        tiles[i]->setPosition(design(row.position.x, row.position.y));
        tiles[i]->setScale(sx, sy);
        tiles[i]->setAnchorPoint(kTopCentre);
        // One cycle takes 1.0 s. Tile 1 turns from 0 to 3 degrees in the first 0.5 s, then swings
        // the full 6 degrees to -3, and from then on moves between the two.
        tiles[i]->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::RotateTo::create(kRockTime, row.firstAngle),
                                      engine::RotateTo::create(kRockTime, row.secondAngle)})));
        addChild(tiles[i]);
    }

    back_button = engine::Sprite::create(kBackImage);
    back_button->setPosition(design(kBackAt.x, kBackAt.y));
    back_button->setScale(sx, sy);
    back_button->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kBackPulseTime, kBackPulseLow),
                                  engine::ScaleTo::create(kBackPulseTime, kBackPulseHigh)})));
    addChild(back_button);

    video_button = engine::Sprite::create(kVideoImage);
    video_button->setPosition(design(kVideoAt.x, kVideoAt.y));
    video_button->setScale(kVideoScale * sx, kVideoScale * sy);
    addChild(video_button);
    engine::log("6_level");

    startViewScaleChain(view_scale::kMoreGames);
    registerTouchListener();
    registerKeyListener();
    return true;
}

// The tests are independent and none returns early, so a point inside two overlapping boxes
// triggers both. The result is true even when nothing was hit.
bool GamesLink_Screen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    if (touchHits(video_button, touch_point)) videoButtonTapped();
    for (int i = 0; i < kTiles; ++i) {
        // The box is that of the tile as currently tilted, so the touch area shifts slightly while
        // it rocks.
        if (!touchHits(tiles[i], touch_point)) continue;
        playClick(kTapSound);
        kTileRows[i].link();
    }
    if (touchHits(back_button, touch_point)) {
        playClick(kTapSound);
        engine::Director::getInstance()->replaceScene(level_screen::createScene());
    }
    return true;
}

// Same destination as the on-screen back button, but without the tap sound.
void GamesLink_Screen::backAction() {
    engine::Director::getInstance()->replaceScene(level_screen::createScene());
}
