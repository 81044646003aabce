// The game's random source: repeatable when seeded, and spread over all 32 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/Random.h"

namespace engine {
namespace {

std::vector<uint32_t> draw(int count) {
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(arc4random());
    return values;
}

TEST(RandomTest, SeedMakesTheSequenceRepeat) {
    seedRandom(42);
    const auto first = draw(100);
    seedRandom(7);
    const auto other = draw(100);
    seedRandom(42);
    EXPECT_EQ(draw(100), first);
    EXPECT_NE(other, first);
    seedRandom(0);
    const auto zero = draw(100);
    EXPECT_NE(zero, std::vector<uint32_t>(100, 0)) << "seed 0 must not give a stuck generator";
}

TEST(RandomTest, ValuesCoverAllBitsAndSmallRangesEvenly) {
    seedRandom(12345);
    constexpr int kDraws = 30000;
    constexpr int kBuckets = 3;  // the game picks one of three effects by modulo
    uint32_t anyBit = 0, allBits = ~0u;
    int counts[kBuckets] = {};
    for (uint32_t v : draw(kDraws)) {
        anyBit |= v;
        allBits &= v;
        ++counts[v % kBuckets];
    }
    EXPECT_EQ(anyBit, ~0u);
    EXPECT_EQ(allBits, 0u);
    for (int count : counts) EXPECT_NEAR(count, kDraws / kBuckets, kDraws / kBuckets / 10);
}

}  // namespace
}  // namespace engine
