// The item catalogue machine: building, opening a category, side paging, item taps with the
// rewarded unlock, and the per-frame lock check, all driven by the screen's CatalogueTable.
#include "catalogue/ItemCatalogue.h"

#include "app/AdmobHelper.h"
#include "app/NumberedName.h"
#include "app/SharedState.h"
#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/store/UserStore.h"
#include "menus/HitTest.h"

namespace {
using catalogue::kItemCount;
using catalogue::kPageSize;
using engine::Vec2;

constexpr const char* kBadgeImage = "Getfree.png";
constexpr Vec2 kBadgeAt{40, 30};          // unscaled, in the item's space
constexpr Vec2 kBadgeParked{2000, 2000};  // unscaled, in the item's space
constexpr float kSlotX = 688.498901f;
// Slots count from 1, so entry 0 is a filler that lets a slot number index the array directly.
constexpr float kSlotY[kPageSize + 1] = {0, 895.36908f, 778.56134f, 660, 543, 426};  // slots 1 to 5
// Far to the side of the slots' x, so a parked item keeps its row height but is off the page.
constexpr float kParkingX = 6880.498901f;  // items off the current page
constexpr float kGlideSeconds = 0.8f;
constexpr float kOpenLockSeconds = 0.7f;
constexpr float kPopScale = 0.6f;  // times (sx + sy) / 2, then back to the item scale
constexpr float kPopStepSeconds = 0.2f;
constexpr const char* kClick = "click.mp3";
constexpr const char* kApplySound = "texture_change.mp3";
constexpr int kRequested = 1;

// Even items carry a key and a badge, odd ones are free. lock_open steps through 2, 4, 6 and so on
// by the same rule, so change both together.
bool lockable(int item) {
    return item % 2 == 0;
}
}  // namespace

// Entries still set hold the reference taken in glideToSlot, even when the glide ended long ago,
// so it is given back here.
ItemCatalogueScreen::~ItemCatalogueScreen() {
    for (auto& row : glides_)
        for (engine::Action*& glide : row)
            if (glide) glide->release();
}

void ItemCatalogueScreen::addSideArrows(const Vec2& previousAt, const Vec2& nextAt) {
    side_prev_arrow = engine::Sprite::create(catalogue::kSidePreviousImage);
    side_prev_arrow->setPosition(design(previousAt.x, previousAt.y));
    side_prev_arrow->setScale(sx, sy);
    addChild(side_prev_arrow);
    side_next_arrow = engine::Sprite::create(catalogue::kSideNextImage);
    side_next_arrow->setPosition(design(nextAt.x, nextAt.y));
    side_next_arrow->setScale(sx, sy);
    addChild(side_next_arrow);
}

// lock_open uses the badge pointers as soon as a stored key reads true, so SidePanel_Item must
// have built the items before the first check runs.
void ItemCatalogueScreen::scheduleLockCheck() {
    schedule([this](float dt) { lock_open(dt); }, "lock_open");
}

// Builds item 1 of each category in buildOrder, then item 2, and so on, so the order of adding
// children follows the item number first. They all start at buildPlace; items that no glide or
// page moves stay there.
void ItemCatalogueScreen::SidePanel_Item(float) {
    for (int i = 1; i <= kItemCount; ++i) {
        for (int k : table_.buildOrder) {
            engine::Sprite* item = engine::Sprite::create(numberedName(category(k).panelPattern, i));
            item->setPosition(table_.buildPlace);
            item->setScale(table_.itemScale * sx, table_.itemScale * sy);
            addChild(item);
            items[k][i] = item;
            // The key text is built once here, because the lock check and taps read it again and
            // again.
            if (lockable(i)) keys_[k][i] = numberedName(category(k).unlock->key, i);
        }
        if (!lockable(i)) continue;
        for (int k : table_.buildOrder) {
            // As a child of the item, the badge moves and scales with it, which is why its
            // position is given in the item's space without sx or sy.
            engine::Sprite* badge = engine::Sprite::create(kBadgeImage);
            badge->setPosition(kBadgeAt);
            badge->setScale(sx, sy);
            items[k][i]->addChild(badge);
            badges[k][i] = badge;
        }
    }
    // Without openAtStart no item moves and active_category is left as it was until openCategory
    // sets it.
    if (!table_.openAtStart) return;
    active_category = 1;
    for (int i = 1; i <= kPageSize; ++i) glideToSlot(1, i, i);
}

void ItemCatalogueScreen::stopGlide(int k, int item) {
    // A reference to the array entry, so clearing it below also clears the stored pointer and the
    // action can't be released twice.
    engine::Action*& glide = glides_[k][item];
    if (!glide) return;
    items[k][item]->stopAction(glide);  // a glide already over is no longer running: no effect
    glide->release();
    glide = nullptr;
}

// Any earlier glide of the item is stopped first; otherwise two moves would set its position in
// the same frames. The extra retain keeps the stored pointer valid after the glide finishes, so a
// later stopGlide can still use it.
void ItemCatalogueScreen::glideToSlot(int k, int item, int slot) {
    stopGlide(k, item);
    engine::Action* glide = engine::MoveTo::create(kGlideSeconds, design(kSlotX, kSlotY[slot]));
    glide->retain();
    glides_[k][item] = glide;
    items[k][item]->runAction(glide);
}

// The glide must stop before the position is set, or its next step would pull the item back onto
// its old path.
void ItemCatalogueScreen::placeAt(int k, int item, const Vec2& at) {
    stopGlide(k, item);
    items[k][item]->setPosition(at);
}

// Items firstShown to firstShown + 4 glide into slots 1 to 5; the other five of the category park
// at once beside the slot they would use.
void ItemCatalogueScreen::showPage(int k, int firstShown) {
    for (int i = 1; i <= kItemCount; ++i) {
        // Both pages share the five slots: item 7 gives (7 - 1) % 5 + 1 = 2, the same slot as item
        // 2. With firstShown 6, item 7 glides to slot 2 and item 2 parks at that height. The
        // callers pass 1 or 6, which keeps the items in order down the slots.
        const int slot = (i - 1) % kPageSize + 1;
        if (i >= firstShown && i < firstShown + kPageSize)
            glideToSlot(k, i, slot);
        else
            placeAt(k, i, design(kParkingX, kSlotY[slot]));
    }
}

// Opens category k on its first page. k must be from 1 to categoryCount(), and addSideArrows must
// have run, since both arrows are moved here.
void ItemCatalogueScreen::openCategory(int k) {
    // The lock asked for is 0.7 s while a glide takes 0.8 s, so input may return before the items
    // settle; glideToSlot and placeAt cope by stopping a glide under way.
    lockInput(kOpenLockSeconds);
    active_category = k;
    side_next_arrow->setPosition(design(catalogue::kNextShownOnOpen.x, catalogue::kNextShownOnOpen.y));
    side_prev_arrow->setPosition(
        design(catalogue::kPreviousParkedOnOpen.x, catalogue::kPreviousParkedOnOpen.y));
    showPage(k, 1);
    for (int other = 1; other <= categoryCount(); ++other) {
        if (other == k) continue;
        // Other categories park together at the height of slot 1; showPage gives them separate
        // rows when they are opened.
        for (int i = 1; i <= kItemCount; ++i) placeAt(other, i, design(kParkingX, kSlotY[1]));
    }
}

void ItemCatalogueScreen::sideNextArrowHit() {
    playClick(kClick);
    side_next_arrow->setPosition(design(catalogue::kNextParked.x, catalogue::kNextParked.y));
    side_prev_arrow->setPosition(design(catalogue::kPreviousShown.x, catalogue::kPreviousShown.y));
    // The second page starts at item 6. If active_category is out of range, the arrows still swap
    // but no page is shown.
    if (active_category >= 1 && active_category <= categoryCount()) showPage(active_category, kPageSize + 1);
}

void ItemCatalogueScreen::sidePreviousArrowHit() {
    playClick(kClick);
    side_next_arrow->setPosition(
        design(catalogue::kNextShownOnPrevious.x, catalogue::kNextShownOnPrevious.y));
    side_prev_arrow->setPosition(design(catalogue::kPreviousParked.x, catalogue::kPreviousParked.y));
    if (active_category >= 1 && active_category <= categoryCount()) showPage(active_category, 1);
}

// The layer switch and the stored item number come before the key is read, so they happen for a
// locked item too. The number must be set by then, because requestUnlock logs it and applyItem
// builds the texture name from it.
void ItemCatalogueScreen::itemTapped(int k, int item) {
    const CatalogueCategory& row = category(k);
    playClick(kClick);
    if (row.switchesOff != 0 && category_layers[k] && category_layers[row.switchesOff]) {
        category_layers[k]->setVisible(true);
        category_layers[row.switchesOff]->setVisible(false);
    }
    *row.unlock->itemNumber = item;
    // Odd items have no key: they are applied without a read.
    const bool keyTrue =
        lockable(item) && engine::UserStore::getInstance().getBoolForKey(keys_[k][item], false);
    // A locked item ends here with a request for the video; its texture is not applied by this
    // tap.
    if (lockable(item) && !keyTrue) {
        requestUnlock(row);
        return;
    }
    // With WhenKeyTrue an odd item is never logged, as keyTrue stays false for it.
    if (row.applyLog == ApplyLog::EveryItem || (row.applyLog == ApplyLog::WhenKeyTrue && keyTrue))
        engine::log("DRESS_USE_Else");
    applyItem(k, item);
}

// The flag ends up as kRequested either way; flagBeforeVideo decides whether it is already set
// while hint_rewarded runs.
void ItemCatalogueScreen::requestUnlock(const CatalogueCategory& row) {
    engine::log("videos%d", *row.unlock->itemNumber);
    if (row.flagBeforeVideo) *row.unlock->flag = kRequested;
    AdmobHelper::hint_rewarded();
    if (!row.flagBeforeVideo) *row.unlock->flag = kRequested;
    if (row.flagLog) engine::log("getfree_dress_var%d", *row.unlock->flag);
}

void ItemCatalogueScreen::applyItem(int k, int item) {
    playClick(kApplySound);
    // One scale for both axes: with sx 1.0 and sy 1.2 it is 1.1, so the item shrinks to 0.66 and
    // then returns to itemScale times 1.1.
    const float uniform = (sx + sy) / 2;
    items[k][item]->runAction(
        engine::Sequence::create({engine::ScaleTo::create(kPopStepSeconds, kPopScale * uniform),
                                  engine::ScaleTo::create(kPopStepSeconds, table_.itemScale * uniform)}));
    // Only the texture changes: the layer keeps its place, scale and first image's rectangle.
    if (engine::Sprite* layer = category_layers[k])
        layer->setTexture(numberedName(category(k).appliedPattern, *category(k).unlock->itemNumber));
    finel_particle(0.1f);
}

void ItemCatalogueScreen::touchSideNextArrow(const Vec2& point) {
    if (touchHits(side_next_arrow, point)) sideNextArrowHit();
}

void ItemCatalogueScreen::touchSidePreviousArrow(const Vec2& point) {
    if (touchHits(side_prev_arrow, point)) sidePreviousArrowHit();
}

// The loop doesn't stop at a hit, so where items overlap, one touch taps each of them, by item
// number and then in tapOrder.
void ItemCatalogueScreen::touchItems(const Vec2& point) {
    for (int i = 1; i <= kItemCount; ++i)
        for (int k : table_.tapOrder)
            if (touchHits(items[k][i], point)) itemTapped(k, i);
}

// Polls the store instead of waiting for a signal, so a badge goes at the next check after its key
// becomes true, whoever wrote it. Later checks hide and park the same badge again, which changes
// nothing.
void ItemCatalogueScreen::lock_open(float) {
    engine::log("lock_open_in method");
    auto& store = engine::UserStore::getInstance();
    for (int i = 2; i <= kItemCount; i += 2) {
        for (int k : table_.lockCheckOrder) {
            if (!store.getBoolForKey(keys_[k][i], false)) continue;
            const bool logs = category(k).lockCheckLogs;
            if (logs) engine::log("getfree_cone_sidepanel method");
            badges[k][i]->setVisible(false);
            badges[k][i]->setPosition(kBadgeParked);
            if (logs) engine::log("getfree_cone_sidepanel outtttttttt");
        }
    }
}
