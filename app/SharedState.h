// Process-wide state the screens share (never persisted; every value starts as below at process
// start), the keys of the persistent store, and the two native methods the host activity calls:
// the reward callback, which turns pending unlock requests into stored unlocks, and TimerStart.
#pragma once

#include <string>

class Setting_Playarea;  // the in-game settings panel

// View scale from the host activity; 1.0 means it has not answered yet.
extern float scale_view;
// Sound switch of both settings panels.
extern bool is_music_on;
// Gate of the activity map's puzzle house: 1 = a tap shows the rate-us popup, 2 = it opens the puzzle.
extern int get_rateus_item;
// Index 0 to 10 of the chosen language.
extern int LanguageID;
// Picture of the puzzle: 1 both characters, 2 boy, 3 girl (0 before the first choice).
extern int puzzle_choose;

// The settings panel of each play area that has one (null until the play area creates it); the
// panels belong to their screens.
extern class Setting_Playarea* Setting_Playarea;            // face spa
extern class Setting_Playarea* Setting_Playarealeg;         // leg spa
extern class Setting_Playarea* Setting_PlayareaMakeup;      // makeup studio
extern class Setting_Playarea* Setting_PlayareaDressup;     // girl's dress-up
extern class Setting_Playarea* Setting_PlayareaboyDressup;  // boy's dress-up
extern class Setting_Playarea* Setting_Playarea1;           // photo shoot

// Unlock requests: a flag set to 1 by the screen that asks for a rewarded video (never cleared) and
// the number (1 to 10) of the item last tapped in that category. The houses have a flag only.
extern int getfree_boy_level_var;
extern int getfree_Legspa_level_var;
extern int getfree_Boy_dress_var, boy_dress_count;
extern int getfree_dress_var, dress_count;
extern int getfree_hair_var, hair_count;
extern int getfree_earing_var, earing_count;
extern int getfree_shoes_var, shoes_count;
extern int getfree_flower_var, flower_count;
extern int getfree_crown_var, crown_count;
extern int getfree_EYE_LENCE_USE_var, lence_count;
extern int getfree_EYE_LASH_USE_var, lash_count;
extern int getfree_EYE_LINER_USE_var, liner_count;
extern int getfree_EYE_SHADOW_USE_var, shadow_count;
extern int getfree_BLUSH_USE_var, blush_count;
extern int getfree_HAIR_USE_var, makeuphair_count;
extern int getfree_EARING_USE_var, makeupearing_count;
extern int getfree_LIPS_USE_var, lips_count;
extern int getfree_CROWN_USE_var, makeupcrown_count;

// Keys of the persistent store. Item keys are printf patterns taking the item number (itemKey).
namespace store_keys {
inline constexpr const char* kFirstRun = "temp";                // integer, 1 after the first launch
inline constexpr const char* kLanguage = "set_language";        // integer 1 to 11
inline constexpr const char* kRateMarker = "chack_lock_level";  // integer, 2 after "rate"
inline constexpr const char* kBoyHouse = "boylevel";            // boolean unlock
inline constexpr const char* kLegSpaHouse = "leglevel";         // boolean unlock
inline constexpr const char* kBoyDress = "boydress[%d]";        // boolean per item
inline constexpr const char* kDress = "dress[%d]";
inline constexpr const char* kHair = "hair[%d]";
inline constexpr const char* kEarring = "earning[%d]";
inline constexpr const char* kShoes = "shoes[%d]";
inline constexpr const char* kFlower = "flower[%d]";
inline constexpr const char* kCrown = "crown[%d]";
inline constexpr const char* kEyeLens = "lence[%d]";
inline constexpr const char* kEyeLash = "lash[%d]";
inline constexpr const char* kEyeLiner = "liner[%d]";
inline constexpr const char* kEyeShadow = "shadow[%d]";
inline constexpr const char* kBlush = "blush[%d]";
inline constexpr const char* kMakeupHair = "makeuphair[%d]";
inline constexpr const char* kMakeupEarring = "makeupearing[%d]";
inline constexpr const char* kLips = "lips[%d]";
inline constexpr const char* kMakeupCrown = "makeupcrown[%d]";
}  // namespace store_keys

// An item key: `pattern` (one of the "[%d]" keys above) with the item number in plain decimal.
std::string itemKey(const char* pattern, int itemNumber);

// One lockable category's unlock request: the flag its screen sets to 1 when it asks for a rewarded
// video, the number of the item last tapped in it, and the key the reward callback stores at that
// number. The reward callback walks these entries; the screens' catalogue rows point at them.
struct UnlockRequest {
    int* flag;
    int* itemNumber;  // null: a house, stored under its plain key
    const char* key;  // one of store_keys
};

namespace unlock_requests {
inline constexpr UnlockRequest kBoyHouse{
    .flag = &getfree_boy_level_var, .itemNumber = nullptr, .key = store_keys::kBoyHouse};
inline constexpr UnlockRequest kLegSpaHouse{
    .flag = &getfree_Legspa_level_var, .itemNumber = nullptr, .key = store_keys::kLegSpaHouse};
inline constexpr UnlockRequest kBoyDress{
    .flag = &getfree_Boy_dress_var, .itemNumber = &boy_dress_count, .key = store_keys::kBoyDress};
inline constexpr UnlockRequest kDress{
    .flag = &getfree_dress_var, .itemNumber = &dress_count, .key = store_keys::kDress};
inline constexpr UnlockRequest kHair{
    .flag = &getfree_hair_var, .itemNumber = &hair_count, .key = store_keys::kHair};
inline constexpr UnlockRequest kEarring{
    .flag = &getfree_earing_var, .itemNumber = &earing_count, .key = store_keys::kEarring};
inline constexpr UnlockRequest kShoes{
    .flag = &getfree_shoes_var, .itemNumber = &shoes_count, .key = store_keys::kShoes};
inline constexpr UnlockRequest kFlower{
    .flag = &getfree_flower_var, .itemNumber = &flower_count, .key = store_keys::kFlower};
inline constexpr UnlockRequest kCrown{
    .flag = &getfree_crown_var, .itemNumber = &crown_count, .key = store_keys::kCrown};
inline constexpr UnlockRequest kEyeLens{
    .flag = &getfree_EYE_LENCE_USE_var, .itemNumber = &lence_count, .key = store_keys::kEyeLens};
inline constexpr UnlockRequest kEyeLash{
    .flag = &getfree_EYE_LASH_USE_var, .itemNumber = &lash_count, .key = store_keys::kEyeLash};
inline constexpr UnlockRequest kEyeLiner{
    .flag = &getfree_EYE_LINER_USE_var, .itemNumber = &liner_count, .key = store_keys::kEyeLiner};
inline constexpr UnlockRequest kEyeShadow{
    .flag = &getfree_EYE_SHADOW_USE_var, .itemNumber = &shadow_count, .key = store_keys::kEyeShadow};
inline constexpr UnlockRequest kBlush{
    .flag = &getfree_BLUSH_USE_var, .itemNumber = &blush_count, .key = store_keys::kBlush};
inline constexpr UnlockRequest kMakeupHair{
    .flag = &getfree_HAIR_USE_var, .itemNumber = &makeuphair_count, .key = store_keys::kMakeupHair};
inline constexpr UnlockRequest kMakeupEarring{
    .flag = &getfree_EARING_USE_var, .itemNumber = &makeupearing_count, .key = store_keys::kMakeupEarring};
inline constexpr UnlockRequest kLips{
    .flag = &getfree_LIPS_USE_var, .itemNumber = &lips_count, .key = store_keys::kLips};
inline constexpr UnlockRequest kMakeupCrown{
    .flag = &getfree_CROWN_USE_var, .itemNumber = &makeupcrown_count, .key = store_keys::kMakeupCrown};
}  // namespace unlock_requests

// Reward callback (native method of the host activity): stores true, flushing after each write,
// under the key of every category whose request flag is 1, at its current item number. Changes no
// flag. Must run on the engine's main thread: a call from another thread is handed over and runs at
// the start of the next frame; calls from other threads waiting for the same frame run once.
void callCppMethod();
// Native method of the host activity; does nothing.
void TimerStart();
