// The more-games page: four rocking game tiles that ask the host to open a promoted game, the
// video-ad button and a pulsing back button; the back button and the back key lead to the map.
#pragma once

#include "app/ScreenLayer.h"
#include "engine/core/Sprite.h"

class GamesLink_Screen : public ScreenLayer, public ScreenFactory<GamesLink_Screen> {
  public:
    static constexpr int kTiles = 4;
    using ScreenFactory<GamesLink_Screen>::create;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* background = nullptr;
    engine::Sprite* tiles[kTiles] = {};
    engine::Sprite* back_button = nullptr;
    engine::Sprite* video_button = nullptr;

  protected:
    void backAction() override;
};
