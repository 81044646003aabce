// Particle files in the common particle property-list XML format: the emitter settings come from
// a named preset, the texture either by file name or inline (gzip-compressed PNG in base64).
#pragma once

#include <string>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

// embeddedData: base64 of the gzip-compressed texture PNG, or empty to reference the file only.
std::string particlePlist(const ManifestEntry& entry, const std::string& embeddedData);

}  // namespace assetgen
