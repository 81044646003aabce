// The loading screen: an animated landscape shown for 11 s before the main menu. It loads nothing;
// its timers are its whole logic. The back key asks the host for its exit dialog.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Sprite.h"

class Loading_Screen : public ScreenLayer, public ScreenFactory<Loading_Screen> {
  public:
    using ScreenFactory<Loading_Screen>::create;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void Replace_scene(float dt);

    static constexpr int kClouds = 3, kTrees = 3, kBirds = 3;
    engine::Sprite* background = nullptr;
    engine::Sprite* clouds[kClouds + 1] = {};  // indexed from 1
    engine::Sprite* trees[kTrees + 1] = {};
    engine::Sprite* birds[kBirds + 1] = {};
    engine::Sprite* title = nullptr;
    engine::Sprite* loading_badge = nullptr;
    engine::Sprite* boy = nullptr;
    engine::Sprite* girl = nullptr;

  protected:
    void backAction() override;
};
