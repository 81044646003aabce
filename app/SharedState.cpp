// Shared process-wide variables and the reward callback. The callback walks the unlock requests in
// a fixed order of groups; five repeated passes per catalogue group store the same keys again (the
// stored result is that of one pass) and repeat their log lines.
#include "app/SharedState.h"

#include <span>

#include "app/NumberedName.h"
#include "app/SharedStateForTests.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/store/UserStore.h"

float scale_view = 1.0f;
bool is_music_on = true;
int get_rateus_item = 1;
int LanguageID = 0;
int puzzle_choose = 0;

class Setting_Playarea* Setting_Playarea = nullptr;
class Setting_Playarea* Setting_Playarealeg = nullptr;
class Setting_Playarea* Setting_PlayareaMakeup = nullptr;
class Setting_Playarea* Setting_PlayareaDressup = nullptr;
class Setting_Playarea* Setting_PlayareaboyDressup = nullptr;
class Setting_Playarea* Setting_Playarea1 = nullptr;

int getfree_boy_level_var = 0;
int getfree_Legspa_level_var = 0;
int getfree_Boy_dress_var = 0, boy_dress_count = 0;
int getfree_dress_var = 0, dress_count = 0;
int getfree_hair_var = 0, hair_count = 0;
int getfree_earing_var = 0, earing_count = 0;
int getfree_shoes_var = 0, shoes_count = 0;
int getfree_flower_var = 0, flower_count = 0;
int getfree_crown_var = 0, crown_count = 0;
int getfree_EYE_LENCE_USE_var = 0, lence_count = 0;
int getfree_EYE_LASH_USE_var = 0, lash_count = 0;
int getfree_EYE_LINER_USE_var = 0, liner_count = 0;
int getfree_EYE_SHADOW_USE_var = 0, shadow_count = 0;
int getfree_BLUSH_USE_var = 0, blush_count = 0;
int getfree_HAIR_USE_var = 0, makeuphair_count = 0;
int getfree_EARING_USE_var = 0, makeupearing_count = 0;
int getfree_LIPS_USE_var = 0, lips_count = 0;
int getfree_CROWN_USE_var = 0, makeupcrown_count = 0;

std::string itemKey(const char* pattern, int itemNumber) {
    return numberedName(pattern, itemNumber);
}

namespace {

constexpr int kRequested = 1;
constexpr int kPassesPerGroup = 5;  // the callback counts 1 to 10 and runs a pass at each even count

// A step of the callback: the request it serves and the log lines written before its store, or null.
struct RewardStep {
    const UnlockRequest* request;
    void (*announce)();
};

constexpr RewardStep kHouses[] = {
    {&unlock_requests::kLegSpaHouse, nullptr},
    {&unlock_requests::kBoyHouse, nullptr},
};

constexpr RewardStep kBoyOutfits[] = {
    {&unlock_requests::kBoyDress, nullptr},
};

constexpr RewardStep kGirlWardrobe[] = {
    {&unlock_requests::kDress,
     [] {
         engine::log("getfree_dress_var_dress_count%d", dress_count);
         engine::log("getfree_dress_var_FREE%d", getfree_dress_var);
     }},
    {&unlock_requests::kHair, [] { engine::log("getfree_hair_var"); }},
    {&unlock_requests::kEarring, [] { engine::log("getfree_earing_var"); }},
    {&unlock_requests::kShoes, [] { engine::log("getfree_shoes_var"); }},
    {&unlock_requests::kFlower, [] { engine::log("getfree_flower_var"); }},
    {&unlock_requests::kCrown, [] { engine::log("getfree_crown_var"); }},
};

constexpr RewardStep kMakeup[] = {
    {&unlock_requests::kEyeLens, nullptr},       {&unlock_requests::kEyeLash, nullptr},
    {&unlock_requests::kEyeLiner, nullptr},      {&unlock_requests::kEyeShadow, nullptr},
    {&unlock_requests::kBlush, nullptr},         {&unlock_requests::kMakeupHair, nullptr},
    {&unlock_requests::kMakeupEarring, nullptr}, {&unlock_requests::kLips, nullptr},
    {&unlock_requests::kMakeupCrown, nullptr},
};

void storeUnlock(const UnlockRequest& request) {
    auto& store = engine::UserStore::getInstance();
    store.setBoolForKey(request.itemNumber ? itemKey(request.key, *request.itemNumber) : request.key, true);
    store.flush();
}

void walk(std::span<const RewardStep> steps) {
    for (const RewardStep& step : steps) {
        if (*step.request->flag != kRequested) continue;
        if (step.announce) step.announce();
        storeUnlock(*step.request);
    }
}

void grantPendingUnlocks() {
    walk(kHouses);
    for (int pass = 0; pass < kPassesPerGroup; ++pass) walk(kBoyOutfits);
    for (int pass = 0; pass < kPassesPerGroup; ++pass) {
        engine::log("getfree_dress_video_Play");
        walk(kGirlWardrobe);
    }
    for (int pass = 0; pass < kPassesPerGroup; ++pass) walk(kMakeup);
    engine::log("get_free_item_video callRewardedVideo");
}

}  // namespace

void callCppMethod() {
    engine::Director* director = engine::Director::getInstance();
    // The request variables and the store belong to the engine thread; hosts may call from any thread.
    // Rewards waiting for the same frame are one: the callback reads the requests when it runs, so
    // a second run in that frame would store the same keys again.
    if (!director->isMainThread()) {
        static const char kRewardWork = 0;
        director->runOnMainThreadOnce(&kRewardWork, grantPendingUnlocks);
        return;
    }
    grantPendingUnlocks();
}

void TimerStart() {}

void resetSharedStateForTests() {
    scale_view = 1.0f;
    is_music_on = true;
    get_rateus_item = 1;
    LanguageID = 0;
    puzzle_choose = 0;
    for (class Setting_Playarea** handle :
         {&Setting_Playarea, &Setting_Playarealeg, &Setting_PlayareaMakeup, &Setting_PlayareaDressup,
          &Setting_PlayareaboyDressup, &Setting_Playarea1}) {
        *handle = nullptr;
    }
    for (int* value : {&getfree_boy_level_var,      &getfree_Legspa_level_var,
                       &getfree_Boy_dress_var,      &boy_dress_count,
                       &getfree_dress_var,          &dress_count,
                       &getfree_hair_var,           &hair_count,
                       &getfree_earing_var,         &earing_count,
                       &getfree_shoes_var,          &shoes_count,
                       &getfree_flower_var,         &flower_count,
                       &getfree_crown_var,          &crown_count,
                       &getfree_EYE_LENCE_USE_var,  &lence_count,
                       &getfree_EYE_LASH_USE_var,   &lash_count,
                       &getfree_EYE_LINER_USE_var,  &liner_count,
                       &getfree_EYE_SHADOW_USE_var, &shadow_count,
                       &getfree_BLUSH_USE_var,      &blush_count,
                       &getfree_HAIR_USE_var,       &makeuphair_count,
                       &getfree_EARING_USE_var,     &makeupearing_count,
                       &getfree_LIPS_USE_var,       &lips_count,
                       &getfree_CROWN_USE_var,      &makeupcrown_count}) {
        *value = 0;
    }
}
