// Picture puzzle: layout tables, the build in its fixed order, the picture switch, pick-up, drag
// and placement against the piece's own place, release, completion and the back key.
#include "puzzle_photo/puzzle_playarea.h"

#include <cmath>
#include <string>

#include "app/AdmobHelper.h"
#include "app/NumberedName.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "menus/HitTest.h"
#include "menus/level_screen.h"
#include "puzzle_photo/SpriteRow.h"

namespace {
using engine::Vec2;
using Member = void (puzzle_playarea::*)(float);

constexpr Vec2 kParked{2000, 2000};  // raw

constexpr SpriteRow kBackground{"Puzzle_bg.png", {384, 512}};
constexpr SpriteRow kBoard{"Puzzle_Main_panel.png", {379.008209f, 568.906372f}};
constexpr SpriteRow kTrayPanel{"Puzzle_down_panel.png", {384.998352f, 85.00824f}, 1, 1.15f};
constexpr SpriteRow kMoreButton{"More.png", {700, 950}};
constexpr SpriteRow kMenuButton{"Menu-Button.png", {570, 950}};
constexpr SpriteRow kPictureButtons[puzzle_playarea::kPictureCount + 1] = {
    {},
    {"Puzzle_Select_both.png", {100, 950}},  // both characters
    {"Puzzle_Select_boy.png", {250, 950}},   // boy
    {"Puzzle_Select_girl.png", {400, 950}},  // girl
};
constexpr Vec2 kFullParked{38000.006561f, 568.906372f};  // design units, far right
constexpr Vec2 kFullShown{380.006561f, 568.906372f};     // design units, on the board
// Built in this order after the buttons (boy, girl, both).
constexpr int kFullPictureOrder[] = {puzzle_playarea::kBoy, puzzle_playarea::kGirl, puzzle_playarea::kBoth};

struct PictureRow {
    const char* targetImage;  // printf pattern of the piece number
    const char* trayImage;
    const char* fullImage;
    Vec2 targets[puzzle_playarea::kPieceCount + 1];  // design units, index 1 to 5
    bool logsPlacement;                              // "touch_var_both%d=%d"
    const char* builderKey;
    Member builder;
    const char* completionKey;
    Member completion;
};
const PictureRow kPictures[puzzle_playarea::kPictureCount + 1] = {
    {},
    {"Puzzle_Both_Part_%d.png",
     "Puzzle_Both_Panel_Part_%d.png",
     "BothFull.png",
     {{},
      {232.249771f, 710.673035f},
      {494.817627f, 672.735474f},
      {233.248093f, 569.904724f},
      {232.249771f, 431.133087f},
      {494.817627f, 430.134735f}},
     true,
     "Both_Part_Create",
     &puzzle_playarea::Both_Part_Create,
     "both_full_Show",
     &puzzle_playarea::both_full_Show},  // both characters
    {"Puzzle_Boy_Part_%d.png",
     "Puzzle_Boy_panel_Part_%d.png",  // spelt with a lower-case "panel"
     "BoyFull.png",
     {{},
      {507.796265f, 685.714111f},
      {506.797943f, 445.110107f},
      {246.22673f, 449.103516f},
      {248.223465f, 689.707581f},
      {376.013153f, 568.906372f}},
     false,
     "Boy_Part_Create",
     &puzzle_playarea::Boy_Part_Create,
     "boy_full_Show",
     &puzzle_playarea::boy_full_Show},  // boy
    {"Puzzle_Girl_Part_%d.png",
     "Puzzle_Girl_Panel_Part_%d.png",
     "GirlFull.png",
     {{},
      {223.264557f, 712.6698f},
      {407.960571f, 477.057495f},
      {559.710815f, 478.055878f},
      {225.261261f, 473.064087f},
      {479.842285f, 711.671387f}},
     false,
     "girl_Part_Create",
     &puzzle_playarea::girl_Part_Create,
     "girl_full_Show",
     &puzzle_playarea::girl_full_Show},  // girl
};

// Tray slots, the same for the three pictures, design units.
constexpr Vec2 kTraySlots[puzzle_playarea::kPieceCount + 1] = {
    {},
    {80.47155f, 98.680222f},    // piece 1
    {230.202118f, 94.68679f},   // piece 2
    {375.963837f, 89.695007f},  // piece 3
    {525.720642f, 94.68679f},   // piece 4
    {675, 94},                  // piece 5
};

constexpr float kBuildDelay = 0.5f;       // after a picture button
constexpr float kCompletionDelay = 1.0f;  // after the fifth placement
constexpr float kEaseBackTime = 0.5f;     // a released piece returns to its slot
constexpr float kPopTime = 0.5f;          // a placed piece pops: 1.1, then 1.0 (absolute)
constexpr float kPopScale = 1.1f;
constexpr float kRestScale = 1.0f;
}  // namespace

bool puzzle_playarea::init() {
    if (!Layer::init()) return false;
    puzzle_choose = kBoth;
    setTopAnchor();
    setUpDesignSpace();

    background = addSpriteRow(*this, kBackground);
    board = addSpriteRow(*this, kBoard);
    tray_panel = addSpriteRow(*this, kTrayPanel);
    Both_Part_Create(0.1f);
    more_button = addSpriteRow(*this, kMoreButton);
    menu_button = addSpriteRow(*this, kMenuButton);
    for (int p = kBoth; p <= kPictureCount; ++p) picture_buttons[p] = addSpriteRow(*this, kPictureButtons[p]);
    for (int p : kFullPictureOrder)
        full_pictures[p] = addSpriteRow(*this, {kPictures[p].fullImage, kFullParked});

    startViewScaleChain(view_scale::kPuzzle);
    registerTouchListener();
    enableKeypadAfter(input_lock::kKeypadDelay);
    registerKeyListener();
    return true;
}

void puzzle_playarea::Both_Part_Create(float) {
    buildPicture(kBoth);
}
void puzzle_playarea::Boy_Part_Create(float) {
    buildPicture(kBoy);
}
void puzzle_playarea::girl_Part_Create(float) {
    buildPicture(kGirl);
}
void puzzle_playarea::both_full_Show(float) {
    showFullPicture(kBoth);
}
void puzzle_playarea::boy_full_Show(float) {
    showFullPicture(kBoy);
}
void puzzle_playarea::girl_full_Show(float) {
    showFullPicture(kGirl);
}

void puzzle_playarea::buildPicture(int picture) {
    const PictureRow& row = kPictures[picture];
    PictureSet& set = pictures[picture];
    // A rebuilt picture starts afresh: its earlier set leaves the screen, its progress is reset,
    // and a completion that set scheduled no longer comes.
    unschedule(row.completionKey);
    for (int i = 1; i <= kPieceCount; ++i) {
        if (set.targets[i]) removeChild(set.targets[i], true);
        if (set.tray[i]) removeChild(set.tray[i], true);
        set.targets[i] = set.tray[i] = nullptr;
        set.drag_state[i] = kNotHeld;
        set.touch_var[i] = 0;
    }
    puzzle_choose = picture;
    for (int i = 1; i <= kPieceCount; ++i) {
        engine::Sprite* target = engine::Sprite::create(numberedName(row.targetImage, i));
        target->setPosition(kParked);
        target->setScale(sx, sy);
        target->setVisible(false);
        addChild(target);
        set.targets[i] = target;
    }
    for (int i = 1; i <= kPieceCount; ++i)
        set.targets[i]->setPosition(design(row.targets[i].x, row.targets[i].y));
    for (int i = 1; i <= kPieceCount; ++i) {
        engine::Sprite* piece = engine::Sprite::create(numberedName(row.trayImage, i));
        piece->setPosition(kParked);
        piece->setScale(sx, sy);
        addChild(piece);
        set.tray[i] = piece;
    }
    for (int i = 1; i <= kPieceCount; ++i) set.tray[i]->setPosition(design(kTraySlots[i].x, kTraySlots[i].y));
}

void puzzle_playarea::showFullPicture(int picture) {
    full_pictures[picture]->setPosition(design(kFullShown.x, kFullShown.y));
    parkSet(picture);
}

void puzzle_playarea::parkSet(int picture) {
    PictureSet& set = pictures[picture];
    for (int i = 1; i <= kPieceCount; ++i) {
        if (set.targets[i]) set.targets[i]->setPosition(kParked);
        if (set.tray[i]) set.tray[i]->setPosition(kParked);
    }
}

bool puzzle_playarea::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touch_point = correctedTouchPoint(touch);
    if (touchHits(menu_button, touch_point)) {
        playClick("click.mp3");
        engine::Director::getInstance()->replaceScene(level_screen::createScene());
    }
    if (touchHits(more_button, touch_point)) {
        playClick("click.mp3");
        AdmobHelper::moreGames();
    }
    for (int p = kBoth; p <= kPictureCount; ++p)
        if (touchHits(picture_buttons[p], touch_point)) choosePicture(p);

    // Pick-up in the picture in play; of overlapping pieces the highest-numbered one stays held.
    PictureSet& set = pictures[puzzle_choose];
    for (int i = 1; i <= kPieceCount; ++i) {
        if (!touchHits(set.tray[i], touch_point)) continue;
        playClick("click.mp3");
        for (int j = 1; j <= kPieceCount; ++j) set.drag_state[j] = j == i ? kHeld : kNotHeld;
    }
    // A piece caught while it still eases back to its slot follows the finger alone.
    for (int i = 1; i <= kPieceCount; ++i)
        if (set.drag_state[i] == kHeld) set.tray[i]->stopAllActions();
    return true;
}

void puzzle_playarea::choosePicture(int picture) {
    for (int p : {kBoth, kBoy, kGirl}) full_pictures[p]->setPosition(kParked);
    playClick("click.mp3");
    if (puzzle_choose != picture) parkSet(puzzle_choose);
    // Only the last chosen picture is built: a build still pending for another one is dropped.
    for (int p = kBoth; p <= kPictureCount; ++p)
        if (p != picture) unschedule(kPictures[p].builderKey);
    const Member builder = kPictures[picture].builder;
    scheduleOnce([this, builder](float dt) { (this->*builder)(dt); }, kBuildDelay,
                 kPictures[picture].builderKey);
}

void puzzle_playarea::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    touch_point = touch->getLocation();
    const int picture = puzzle_choose;
    PictureSet& set = pictures[picture];
    for (int i = 1; i <= kPieceCount; ++i) {
        if (set.drag_state[i] != kHeld) continue;
        set.tray[i]->setPosition(touch_point);
        // Only the piece's own place counts; its box counts although the target is invisible.
        if (set.tray[i]->getBoundingBox().intersectsRect(set.targets[i]->getBoundingBox()))
            placePiece(picture, i);
    }
    for (int i = 1; i <= kPieceCount; ++i)
        if (set.touch_var[i] != kPlaced) return;
    set.touch_var[1] = kCompleted;  // the test fails from now on: the completion is scheduled once
    const Member completion = kPictures[picture].completion;
    scheduleOnce([this, completion](float dt) { (this->*completion)(dt); }, kCompletionDelay,
                 kPictures[picture].completionKey);
}

void puzzle_playarea::placePiece(int picture, int piece) {
    PictureSet& set = pictures[picture];
    set.drag_state[piece] = kPlacedByDrag;
    set.touch_var[piece] = kPlaced;
    if (kPictures[picture].logsPlacement) engine::log("touch_var_both%d=%d", piece, set.touch_var[piece]);
    engine::Sprite* tray = set.tray[piece];
    tray->setVisible(false);
    tray->setPosition(kParked);
    tray->stopAllActions();
    engine::Sprite* target = set.targets[piece];
    target->runAction(
        engine::Sequence::create({engine::Show::create(), engine::ScaleTo::create(kPopTime, kPopScale),
                                  engine::ScaleTo::create(kPopTime, kRestScale)}));
    praise_point = {std::trunc(target->getPositionX()), std::trunc(target->getPositionY())};
    finel_particle(0.1f);
}

void puzzle_playarea::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touch_point = touch->getLocation();
    PictureSet& set = pictures[puzzle_choose];
    for (int i = 1; i <= kPieceCount; ++i) {
        if (set.drag_state[i] != kHeld) continue;
        set.tray[i]->runAction(engine::Sequence::create({engine::EaseBackIn::create(
            engine::MoveTo::create(kEaseBackTime, design(kTraySlots[i].x, kTraySlots[i].y)))}));
        set.drag_state[i] = kNotHeld;  // let go: a later touch elsewhere does not pick it up again
    }
    engine::log("x= %f  y = %f", touch_point.x, touch_point.y);
}

void puzzle_playarea::backAction() {
    level_screen::returnThroughRadialWipe();
}
