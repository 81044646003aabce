// The activity map: five hopping houses that open the spa and dress-up pickers, the makeup studio,
// the puzzle (behind the rate gate) and the photo shoot; the video-ad button, the paged link strip,
// a pulsing Home button and the back key to the main menu. Every build asks for a full-screen ad.
#pragma once

#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "menus/LinkStrip.h"

class level_screen : public LinkStripScreen, public ScreenFactory<level_screen> {
  public:
    using ScreenFactory<level_screen>::create;
    // The play areas' way back: a new map replaces the running scene through the 1.0 s clockwise
    // radial wipe.
    static void returnThroughRadialWipe();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void Home_clicked(engine::Ref* sender);
    // Per-frame lock check: opens the rate gate and parks the lock from the map's first frame on.
    void lockopen(float dt);

    enum House { kSpaHouse, kMakeupHouse, kDressupHouse, kPuzzleHouse, kPhotoHouse, kHouseCount };

    engine::Sprite* background = nullptr;
    engine::Sprite* road = nullptr;
    engine::Sprite* houses[kHouseCount] = {};  // in the order of the touch tests
    engine::Sprite* video_button = nullptr;
    engine::Sprite* more_games_arrow = nullptr;
    engine::Sprite* lock = nullptr;  // over the puzzle house while the gate is closed

  protected:
    void backAction() override;

  private:
    void openPuzzleHouse();
};
