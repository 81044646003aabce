// Placeholder sounds: short synthesised tones by kind (chimes, clicks, a looping menu tune,
// water and rubbing noises) as 16-bit mono PCM, written as WAV or encoded to MP3 with libmp3lame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

std::vector<int16_t> synthesize(const ManifestEntry& entry);
std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples);
// Empty with error set when the encoder refuses.
std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& samples, std::string& error);

}  // namespace assetgen
