// Byte encoders of the asset generator over zlib: PNG (RGBA8, deflate, CRC-32 per chunk), gzip
// and base64. Pure functions of their input; a zlib failure yields an empty result.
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
