// The placeholder-asset manifest: one asset per line, "name | size | shape | colour | label [| options]".
// The parser checks every column against the asset's type and reports the first fault as
// "SOURCE:LINE: what is wrong"; it never throws and keeps no state between calls.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

enum class AssetKind { Image, Particle, Sound, Font };

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// A rectangle in image pixels, origin at the top left.
struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Region&) const = default;
};

// One primitive of a shape column: "kind[@x,y,w,h][#rrggbb[aa]]"; without a region it fills the
// canvas, without a colour it takes the line's colour.
struct ShapePart {
    std::string primitive;
    std::optional<Region> region;
    std::optional<Rgba> colour;
};

struct ManifestEntry {
    std::string name;
    int line = 0;
    AssetKind kind = AssetKind::Image;
    int width = 0, height = 0;     // images; particle textures when embedded
    double durationSeconds = 0;    // sounds
    std::vector<ShapePart> shape;  // images; particle textures when embedded
    std::string soundKind;         // sounds
    Rgba colour;                   // images; particle textures when embedded
    std::string label;             // empty: no label
    std::map<std::string, std::string> options;

    // A particle whose size, shape and colour columns are given carries its texture inline.
    bool embedsTexture() const { return kind == AssetKind::Particle && !shape.empty(); }
    std::string option(const std::string& key, const std::string& fallback = "") const;
};

struct ManifestParse {
    std::vector<ManifestEntry> entries;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Parses a whole manifest; sourceName prefixes error messages.
ManifestParse parseManifest(std::string_view text, std::string_view sourceName);

// Parses "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> parseColour(std::string_view text);

}  // namespace assetgen
