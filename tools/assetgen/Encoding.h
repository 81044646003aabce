// Byte encoders of the asset generator: PNG through SDL_image (the image library the engine
// loads with), gzip through zlib, and base64. Pure functions of their input; a library failure
// yields an empty result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

std::vector<uint8_t> encodePng(const Canvas& canvas);
std::vector<uint8_t> gzipBytes(const std::vector<uint8_t>& bytes);
std::string base64(const std::vector<uint8_t>& bytes);

}  // namespace assetgen
