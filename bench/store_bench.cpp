// Read cost of the store: screens read up to 45 keys every frame, so one read must stay far below a
// microsecond. A store of 100 keys, read by key hit and by key miss.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/store/UserStore.h"

namespace {

constexpr int kStoredKeys = 100;

std::vector<std::string> makeKeys(const char* pattern, int count) {
    std::vector<std::string> keys;
    char buf[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, pattern, i);
        keys.emplace_back(buf);
    }
    return keys;
}

engine::UserStore& storeWithKeys() {
    static engine::UserStore store;
    static bool filled = false;
    if (!filled) {
        for (const auto& key : makeKeys("makeuphair[%d]", kStoredKeys)) store.setBoolForKey(key, true);
        filled = true;
    }
    return store;
}

void readKeys(benchmark::State& state, const std::vector<std::string>& keys) {
    const engine::UserStore& store = storeWithKeys();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getBoolForKey(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}

void BM_GetBoolForKeyHit(benchmark::State& state) {
    readKeys(state, makeKeys("makeuphair[%d]", kStoredKeys));
}
void BM_GetBoolForKeyMiss(benchmark::State& state) {
    readKeys(state, makeKeys("earning[%d]", kStoredKeys));
}

BENCHMARK(BM_GetBoolForKeyHit);
BENCHMARK(BM_GetBoolForKeyMiss);

}  // namespace
