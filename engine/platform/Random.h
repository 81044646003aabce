// The game's random source with the contract of the C library's arc4random: a uniformly
// distributed 32-bit value per call. Seeded from the system by default; seedable for headless runs.
#pragma once

#include <cstdint>

namespace engine {

uint32_t arc4random();
void seedRandom(uint64_t seed);

}  // namespace engine
