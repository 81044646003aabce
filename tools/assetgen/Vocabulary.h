// Names the manifest may use: shape primitives, sound kinds, particle presets and the option keys
// each asset type accepts. The parser validates against these lists; the painters implement them.
#pragma once

#include <string_view>

namespace assetgen {

bool isShapePrimitive(std::string_view name);
bool isSoundKind(std::string_view name);
bool isParticlePreset(std::string_view name);

}  // namespace assetgen
