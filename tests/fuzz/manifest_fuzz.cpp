// Fuzz target: the placeholder-asset manifest reader. Any text either parses into entries with
// sizes the generator can paint, or is rejected with an error naming the source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/assetgen/Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const assetgen::ManifestParse parsed = assetgen::parseManifest(text, "fuzz-manifest");
    if (!parsed.ok()) {
        if (parsed.error.rfind("fuzz-manifest", 0) != 0) std::abort();
        return 0;
    }
    for (const assetgen::ManifestEntry& entry : parsed.entries) {
        if (entry.name.empty() || entry.line < 1) std::abort();
        if (entry.kind == assetgen::AssetKind::Image && (entry.width <= 0 || entry.height <= 0)) std::abort();
        for (const assetgen::ShapePart& part : entry.shape)
            if (part.region && (part.region->w < 0 || part.region->h < 0)) std::abort();
    }
    return 0;
}
