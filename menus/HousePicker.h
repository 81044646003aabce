// The house pickers (spa and dress-up): one machine driven by a difference table. Each picker shows
// a free house and a house locked until a rewarded video unlocks it (its key in the store), the
// video-ad button, the paged link strip and a pulsing Home button; Home and the back key lead to the map.
#pragma once

#include "app/SharedState.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "menus/LinkStrip.h"

struct PickerHouse {
    const char* image;
    engine::Vec2 position;       // design units
    engine::Scene* (*target)();  // the play area the house opens
};

// What sets one picker apart from the other.
struct HousePickerTable {
    enum class BadgeParent { Layer, LockedHouse };
    const char* background;
    PickerHouse freeHouse;
    PickerHouse lockedHouse;
    bool lockedHouseFirst;        // build order (the house built second is drawn over the first)
    const UnlockRequest* unlock;  // request flag read by the reward callback; stored key, true once unlocked
    BadgeParent badgeParent;
    engine::Vec2 badgePosition;  // design units in the badge's parent
    ViewScaleConstants viewScale;
};

class HousePickerScreen : public LinkStripScreen {
  public:
    explicit HousePickerScreen(const HousePickerTable& table) : table_(table) {}
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void Home_clicked(engine::Ref* sender);
    // Per-frame lock check: hides the badge once the unlock key reads true (every frame, no caching).
    void lockopen(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* free_house = nullptr;
    engine::Sprite* locked_house = nullptr;
    engine::Sprite* video_button = nullptr;
    engine::Sprite* lock_badge = nullptr;

  protected:
    void backAction() override;

  private:
    bool lockedHouseOpen() const;
    const HousePickerTable& table_;
};

namespace house_picker {
extern const HousePickerTable kSpaPicker;      // Spa_level_Screen
extern const HousePickerTable kDressupPicker;  // Dressup_level_screen
}  // namespace house_picker
