// The main menu: a zoom-in, the title in the chosen or the device's language, a pulsing Play
// button, the video-ad and language buttons and the main-menu settings panel. Play leads to the
// activity map; the back key (live after 1.0 s) asks the host for its exit dialog.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Sprite.h"

class HelloWorld : public ScreenLayer, public ScreenFactory<HelloWorld> {
  public:
    using ScreenFactory<HelloWorld>::create;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Title sprite from the stored language choice (called directly; dt is ignored).
    void lockopen(float dt);
    // Asks the host for its more-games page (1.0 s after each build).
    void more_games(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;  // null when the title image cannot be loaded
    engine::Sprite* character = nullptr;
    engine::Sprite* play_button = nullptr;
    engine::Sprite* video_button = nullptr;
    engine::Sprite* language_button = nullptr;
    engine::Sprite* flower = nullptr;

  protected:
    void backAction() override;
};
