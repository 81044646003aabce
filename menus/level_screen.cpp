// Activity map: layout tables, the build in its fixed order, the rate gate and the touch tests.
#include "menus/level_screen.h"

#include <iterator>

#include "app/AdmobHelper.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "engine/platform/Random.h"
#include "makeup/makeup_screen_playarea.h"
#include "menus/Dressup_level_screen.h"
#include "menus/GamesLink_Screen.h"
#include "menus/HelloWorld.h"
#include "menus/HitTest.h"
#include "menus/Rate_Us_Popup_screen.h"
#include "menus/Spa_level_Screen.h"
#include "puzzle_photo/photo_view_playarea.h"
#include "puzzle_photo/puzzle_playarea.h"

namespace {
using engine::Vec2;

constexpr int kGateClosed = 1;  // a puzzle-house tap shows the rate-us popup
constexpr int kGateOpen = 2;    // a puzzle-house tap opens the puzzle
constexpr uint8_t kOpaque = 255;
// The lock is moved here rather than removed, so lockopen can go on using its pointer on every
// run.
constexpr Vec2 kParked{2000, 2000};  // raw

// Local to this file. puzzle_photo/SpriteRow.h declares a global struct of the same name with
// separate x and y factors; including it here would make the plain name ambiguous in the methods
// below.
struct SpriteRow {
    const char* image;
    Vec2 position;  // design units
    float scale;    // times (sx, sy)
};
constexpr SpriteRow kBackground{"Main_Level_Screen_Bg.png", {384, 512}, 1};
constexpr SpriteRow kRoad{"road.png", {384, 437.12323f}, 1};
constexpr SpriteRow kVideoButton{"video_ads_button.png", {700.430603f, 958.25061f}, 1};
// Far to the right of every view: the more-games page cannot be reached by touch.
constexpr SpriteRow kMoreGamesArrow{"Level_Next.png", {700000000000000.4f, 80.70977f}, 1};
// Shares its point with the puzzle house row of kHouses; move both together.
constexpr SpriteRow kLock{"Level_lock.png", {628.597412f, 318.318756f}, 2};  // on the puzzle house
// Above the houses, which are added without a z-order, and below the rate-us popup at 100.
constexpr int kLockZ = 90;

struct HouseRow {
    SpriteRow sprite;
    engine::Scene* (*target)();  // null: the puzzle house, behind the rate gate
};
// Row order must follow enum House: one index serves this table and houses[], and kPuzzleHouse has
// to land on the row with the null target.
constexpr HouseRow kHouses[level_screen::kHouseCount] = {
    {{"spa_house.png", {212.282608f, 855.341125f}, 0.7f}, &Spa_level_Screen::createScene},  // spa
    {{"make_up_house.png", {625.602356f, 727.645142f}, 0.8f},
     &makeup_screen_playarea::createScene},  // makeup
    {{"dress_up_house.png", {145.392685f, 526.975342f}, 0.9f},
     &Dressup_level_screen::createScene},                                                          // dress-up
    {{"puzzle_house.png", {628.597412f, 318.318756f}, 1}, nullptr},                                // puzzle
    {{"photoshoot_house.png", {188.322067f, 153.589844f}, 1}, &photo_view_playarea::createScene},  // photo
};

// Hop: after a delay of 1 to 5 whole seconds (drawn once per house), three small jumps in 1.0 s.
constexpr uint32_t kHopDelayChoices = 5;
constexpr float kHopMinDelay = 1.0f;
constexpr float kHopTime = 1.0f;
constexpr float kReturnWipe = 1.0f;  // seconds of the play areas' clockwise radial wipe back
constexpr float kHopHeight = 5.0f;   // raw
constexpr int kHopJumps = 3;

constexpr Vec2 kHomeMenuAt{580, 958};

constexpr int kPopupZ = 100;

constexpr const char* kTapSound = "level_viewtap.mp3";
}  // namespace

bool level_screen::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    AdmobHelper::isDataConnection();
    setTopAnchor();
    setUpDesignSpace();
    engine::log("1_level");
    AdmobHelper::showAdFullScreen();

    // Builds and places a sprite but leaves adding it to the caller, because the houses get their
    // action first and the lock needs its own z-order. Uses sx and sy, so it has to come after
    // setUpDesignSpace.
    auto place = [this](const SpriteRow& row) {
        engine::Sprite* sprite = engine::Sprite::create(row.image);
        sprite->setPosition(design(row.position.x, row.position.y));
        sprite->setScale(row.scale * sx, row.scale * sy);
        return sprite;
    };
    // Siblings of equal z-order draw in the order they are added, so the background goes in first,
    // then the road, then the houses.
    background = place(kBackground);
    addChild(background);
    road = place(kRoad);
    addChild(road);
    engine::log("2_level");

    addPageStrip();
    engine::log("3_level");

    for (int i = 0; i < kHouseCount; ++i) {
        houses[i] = place(kHouses[i].sprite);
        if (i == kPuzzleHouse) houses[i]->setOpacityModifyRGB(true);
        // The remainder is 0 to 4, so a draw of 13 gives 3 + 1 = 4 s. It is drawn outside the
        // repeated sequence, so that house then hops every 5 s: 4 s of waiting and 1 s of jumps.
        const float delay = static_cast<float>(engine::arc4random() % kHopDelayChoices) + kHopMinDelay;
        // The jump has zero displacement, so each round ends where it began and endless repeats
        // don't drift.
        houses[i]->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::DelayTime::create(delay),
                                      engine::JumpBy::create(kHopTime, {0, 0}, kHopHeight, kHopJumps)})));
        addChild(houses[i]);
    }

    addLinkTiles();

    video_button = place(kVideoButton);
    addChild(video_button);
    more_games_arrow = place(kMoreGamesArrow);
    addChild(more_games_arrow);
    engine::log("6_level");

    addHomeButton(kHomeMenuAt, [this](engine::Ref* sender) { Home_clicked(sender); });

    addNextArrow();
    engine::log("7_level");
    addPreviousArrow();

    lock = place(kLock);
    addChild(lock, kLockZ);
    engine::log("8_level");

    schedule([this](float dt) { lockopen(dt); }, "lockopen");
    // A gate that is already open when the map is built hides the lock at once, without waiting
    // for the first lockopen.
    if (get_rateus_item == kGateOpen) {
        engine::log("if(get_rateus_item==2)");
        houses[kPuzzleHouse]->setOpacity(kOpaque);
        lock->setPosition(kParked);
    }
    startViewScaleChain(view_scale::kActivityMap);
    registerTouchListener();
    registerKeyListener();
    return true;
}

// Nothing here unschedules it, so it repeats the same assignments on every run; a gate value set
// back to closed lasts only until the next one.
void level_screen::lockopen(float) {
    engine::log("4.1");
    engine::log("5");
    get_rateus_item = kGateOpen;
    houses[kPuzzleHouse]->setOpacity(kOpaque);
    lock->setPosition(kParked);
}

// The arrow and the video button are tested on the corrected screen point, the houses and link
// tiles only after the strip conversion. Keep each test on its side of that call.
bool level_screen::onTouchBegan(engine::Touch* touch, engine::Event*) {
    auto* director = engine::Director::getInstance();
    touch_point = correctedTouchPoint(touch);
    if (touchHits(more_games_arrow, touch_point)) {
        playClick("click.mp3");
        director->replaceScene(GamesLink_Screen::createScene());
    }
    if (touchHits(video_button, touch_point)) videoButtonTapped();

    convertTouchPointToStrip();
    for (int i = 0; i < kHouseCount; ++i) {
        if (!touchHits(houses[i], touch_point)) continue;
        playClick(kTapSound);
        // A house with a target doesn't end the loop: the remaining houses and the link tiles are
        // still tested for the same touch.
        if (kHouses[i].target) {
            director->replaceScene(kHouses[i].target());
            continue;
        }
        if (get_rateus_item == kGateClosed) {
            // If the popup can't be created nothing is added, yet the touch still ends here.
            if (Rate_Us_Popup_screen* popup = Rate_Us_Popup_screen::create()) addChild(popup, kPopupZ);
            return true;  // the rate gate ends this touch: no photo-shoot or tile test
        }
        // With any gate value other than 1 or 2, the puzzle house plays its tap sound and does
        // nothing more.
        if (get_rateus_item == kGateOpen) openPuzzleHouse();
    }
    testLinkTiles();
    return true;
}

void level_screen::openPuzzleHouse() {
    houses[kPuzzleHouse]->setOpacity(kOpaque);
    lock->setPosition(kParked);
    lock->stopAllActions();
    engine::Director::getInstance()->replaceScene(puzzle_playarea::createScene());
}

void level_screen::Home_clicked(engine::Ref*) {
    playClick("click.mp3");
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
}

// Same destination as the Home button, but without the click sound.
void level_screen::backAction() {
    engine::Director::getInstance()->replaceScene(HelloWorld::createScene());
}

// Static, so a play area can call it without holding a map. The new map is fully built, including
// its ad request, before the wipe starts.
void level_screen::returnThroughRadialWipe() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionRadialCW::create(kReturnWipe, level_screen::createScene()));
}
