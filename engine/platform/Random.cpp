// The game's random source: xoshiro256** (public-domain algorithm by Blackman and Vigna), its state
// filled by splitmix64 from one 64-bit seed. Seeded from std::random_device unless seedRandom is called.
#include "engine/platform/Random.h"

#include <mutex>
#include <random>

namespace engine {
namespace {

constexpr int kStateWords = 4;
constexpr int kUpperHalfShift = 32;

struct Xoshiro256StarStar {
    uint64_t s[kStateWords] = {};

    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    void seed(uint64_t seed) {
        // splitmix64 spreads any seed, even 0, over a state that is never all zero.
        for (uint64_t& word : s) {
            seed += 0x9e3779b97f4a7c15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    uint64_t next() {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

std::mutex g_mutex;
Xoshiro256StarStar g_generator;
bool g_seeded = false;

uint64_t systemSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << kUpperHalfShift) ^ device();
}

}  // namespace

uint32_t arc4random() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_seeded) {
        g_generator.seed(systemSeed());
        g_seeded = true;
    }
    // The upper bits of xoshiro256** are its strongest.
    return static_cast<uint32_t>(g_generator.next() >> kUpperHalfShift);
}

void seedRandom(uint64_t seed) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_generator.seed(seed);
    g_seeded = true;
}

}  // namespace engine
