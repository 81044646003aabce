// The item catalogue of the dressing screens: categories of ten items on a side panel, five to a
// page, the even items locked behind a "Getfree.png" badge until a rewarded video unlocks them,
// applied items popping and dressing their character layer, then praised. One machine; each screen
// supplies a constant CatalogueTable, builds its own side arrows and layers, and calls these
// operations from its initialisation, its per-frame schedule and its touch handler.
#pragma once

#include <span>
#include <string>

#include "catalogue/PraiseEffect.h"
#include "engine/core/Geometry.h"
#include "engine/core/Sprite.h"

struct UnlockRequest;  // app/SharedState.h

// "DRESS_USE_Else" before an item is applied: never, for every applied item, or when the item's key
// reads true (odd items have no key, so they apply without it).
enum class ApplyLog { None, EveryItem, WhenKeyTrue };

// One category of a screen's table. Rows name every field (designated initialisers): neighbouring
// flags of one type would swap without a word from the compiler.
struct CatalogueCategory {
    const char* panelPattern;     // side-panel image, printf with the item number
    const char* appliedPattern;   // image the category's layer takes
    const UnlockRequest* unlock;  // flag, item number, key (boolean per even item, true = unlocked)
    bool flagBeforeVideo;         // the request flag is set before the video call, else after it
    bool flagLog;                 // "getfree_dress_var%d" with the flag after the request
    ApplyLog applyLog;
    bool lockCheckLogs;  // "getfree_cone_sidepanel ..." for every unlocked item, every frame
    int switchesOff;     // a tap (locked or not) shows this layer and hides that category's; 0: none
};

struct CatalogueTable {
    std::span<const CatalogueCategory> categories;  // category k is categories[k - 1]
    // Category numbers, each order naming every category once.
    std::span<const int> buildOrder;
    std::span<const int> tapOrder;
    std::span<const int> lockCheckOrder;
    float itemScale;          // times (sx, sy); the pop returns to it
    engine::Vec2 buildPlace;  // unscaled: where items wait before their first page
    bool openAtStart;         // category 1 open from the build: page A glides in, no lock
};

namespace catalogue {
constexpr int kMaxCategories = 9;
constexpr int kItemCount = 10;
constexpr int kPageSize = 5;
// Side arrows (design units). The next arrow comes back to x 683 from the previous arrow but to
// x 683.50708 when a category opens; the previous arrow parks at the next arrow's height when a
// category opens.
constexpr const char* kSideNextImage = "Sidepanel_Next.png";
constexpr const char* kSidePreviousImage = "Sidepanel_Prev.png";
constexpr engine::Vec2 kNextShownOnOpen{683.50708f, 315};
constexpr engine::Vec2 kNextShownOnPrevious{683, 315};
constexpr engine::Vec2 kNextParked{1500, 315};
constexpr engine::Vec2 kPreviousShown{683.50708f, 986.216309f};
constexpr engine::Vec2 kPreviousParked{1500, 986.216309f};
constexpr engine::Vec2 kPreviousParkedOnOpen{1500, 315};
}  // namespace catalogue

class ItemCatalogueScreen : public PraiseScreen {
  public:
    ~ItemCatalogueScreen() override;

    // Builds every item (and the badges of the even ones); the argument is ignored.
    void SidePanel_Item(float dt);
    // Per-frame lock check: hides the badge of every even item whose key reads true.
    void lock_open(float dt);

    // Tool button k: input lock 0.7 s, page A of category k, every other item parked.
    void openCategory(int k);
    // Side arrows: page B, page A of the open category (no input lock).
    void sideNextArrowHit();
    void sidePreviousArrowHit();
    // One item tapped: the switch, the item number, then the video request or the item applied.
    void itemTapped(int category, int item);

    // Touch tests with the corrected point (screen layer coordinates), each running its handler on
    // a hit; touchItems tests every (item, category) pair without stopping at a hit.
    void touchSideNextArrow(const engine::Vec2& point);
    void touchSidePreviousArrow(const engine::Vec2& point);
    void touchItems(const engine::Vec2& point);

    int active_category = 0;  // 0: none yet
    engine::Sprite* side_next_arrow = nullptr;
    engine::Sprite* side_prev_arrow = nullptr;
    // Indexed by category and item number from 1; badges at even item numbers only.
    engine::Sprite* items[catalogue::kMaxCategories + 1][catalogue::kItemCount + 1] = {};
    engine::Sprite* badges[catalogue::kMaxCategories + 1][catalogue::kItemCount + 1] = {};
    // The character layer each category dresses, set by the screen when it builds its character.
    engine::Sprite* category_layers[catalogue::kMaxCategories + 1] = {};

  protected:
    explicit ItemCatalogueScreen(const CatalogueTable& table,
                                 const PraiseTable& praiseTable = praise::kStandard)
        : PraiseScreen(praiseTable), table_(table) {}

    // The two side arrows at their start places (design units), previous first, scale (sx, sy).
    void addSideArrows(const engine::Vec2& previousAt, const engine::Vec2& nextAt);
    // lock_open on every frame for the screen's whole life.
    void scheduleLockCheck();

    const CatalogueTable& catalogueTable() const { return table_; }

  private:
    const CatalogueCategory& category(int k) const { return table_.categories[k - 1]; }
    int categoryCount() const { return static_cast<int>(table_.categories.size()); }
    void requestUnlock(const CatalogueCategory& row);
    void applyItem(int k, int item);
    // Glides an item to a slot (1 to 5); placeAt puts it somewhere at once, ending its glide first.
    void glideToSlot(int k, int item, int slot);
    void placeAt(int k, int item, const engine::Vec2& at);
    void stopGlide(int k, int item);
    void showPage(int k, int firstShown);

    const CatalogueTable& table_;
    std::string keys_[catalogue::kMaxCategories + 1][catalogue::kItemCount + 1];             // formatted once
    engine::Action* glides_[catalogue::kMaxCategories + 1][catalogue::kItemCount + 1] = {};  // retained
};
