// Manifest parser: splits lines into columns, checks each column against the asset type and
// cross-checks particle textures against the image entries once every line is read.
#include "tools/assetgen/Manifest.h"

#include <charconv>
#include <set>

#include "tools/assetgen/Vocabulary.h"

namespace assetgen {
namespace {

// Turns manifest text into entries or a single located error message. parseManifest cuts a line
// into trimmed columns, settles its name and kind, and passes it to parseEntry, whose branch for
// that kind fills the entry through the column parsers. These return an empty optional on success
// and a LineError on a fault, and the first fault ends the whole parse. Columns travel as views
// into the caller's text and become strings only when stored, so the text must outlive the call.
constexpr int kMinColumns = 5;
constexpr int kMaxColumns = 6;
constexpr int kMaxImageSide = 4096;
constexpr double kMinSoundSeconds = 0.05;
constexpr double kMaxSoundSeconds = 30.0;
// Marks a column that does not apply; in an image's label column it means no label.
constexpr std::string_view kNotApplicable = "-";

// Holds no position, since the column parsers do not know their line; parseManifest adds it
// through located.
struct LineError {
    std::string message;
};

// Carriage return counts as a blank, so text with Windows line ends parses the same. Text of
// blanks alone gives an empty view.
std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Keeps empty pieces: "a||b" gives three parts, and empty text gives one empty part. The parts are
// views, so the text passed in must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length test comes first because the subtraction would wrap around on a shorter text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The whole text must be a number. "10by" stops at the b and is refused, as are empty text, a
// leading '+' and values too large for int. A minus sign is accepted, so callers check the range
// themselves.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// from_chars ignores the locale, so the decimal mark is a point on every machine.
std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The ending alone decides the kind, and case counts: a name ending in .PNG has none.
std::optional<AssetKind> kindOf(std::string_view name) {
    if (endsWith(name, ".png")) return AssetKind::Image;
    if (endsWith(name, ".plist")) return AssetKind::Particle;
    if (endsWith(name, ".mp3") || endsWith(name, ".wav")) return AssetKind::Sound;
    if (endsWith(name, ".ttf")) return AssetKind::Font;
    return std::nullopt;
}

// Splits at the first 'x', so 8x8x8 fails because "8x8" is no number. The entry is changed only
// once both sides have passed.
std::optional<LineError> parseSize(std::string_view text, ManifestEntry& entry) {
    const size_t cross = text.find('x');
    const auto width = cross == std::string_view::npos ? std::nullopt : parseInt(text.substr(0, cross));
    const auto height = cross == std::string_view::npos ? std::nullopt : parseInt(text.substr(cross + 1));
    if (!width || !height) return LineError{"size '" + std::string(text) + "' is not WIDTHxHEIGHT"};
    if (*width < 1 || *height < 1 || *width > kMaxImageSide || *height > kMaxImageSide)
        return LineError{"size '" + std::string(text) + "' must lie between 1 and 4096 on both sides"};
    entry.width = *width;
    entry.height = *height;
    return std::nullopt;
}

// Takes the text apart from the right: star@2,1,4,4#ff000080 first loses its colour, then its
// region, and leaves star. The entry's width and height must already be set, as the region is
// checked against them.
std::optional<LineError> parseShapePart(std::string_view text, const ManifestEntry& entry, ShapePart& part) {
    std::string_view rest = text;
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        part.colour = parseColour(rest.substr(hash));
        if (!part.colour)
            return LineError{"colour '" + std::string(rest.substr(hash)) + "' of shape part '" +
                             std::string(text) + "' is not #rrggbb or #rrggbbaa"};
        rest = rest.substr(0, hash);
    }
    const size_t at = rest.find('@');
    // Without an '@', at is npos and the whole rest is the name.
    part.primitive = std::string(rest.substr(0, at));
    if (!isShapePrimitive(part.primitive)) return LineError{"unknown shape '" + part.primitive + "'"};
    if (at == std::string_view::npos) return std::nullopt;
    const auto numbers = split(rest.substr(at + 1), ',');
    std::optional<int> values[4];
    // Numbers are read only when there are exactly four; otherwise the values stay empty and the
    // next check refuses the region.
    if (numbers.size() == 4)
        for (int i = 0; i < 4; ++i) values[i] = parseInt(trim(numbers[i]));
    if (numbers.size() != 4 || !values[0] || !values[1] || !values[2] || !values[3])
        return LineError{"region of shape '" + part.primitive + "' is not @x,y,w,h"};
    const Region region{*values[0], *values[1], *values[2], *values[3]};
    if (region.w < 1 || region.h < 1)
        return LineError{"region of shape '" + part.primitive + "' has no area"};
    // A region may hang over an edge and is refused only if no part of it lies on the canvas. On
    // 10x10, @-2,0,5,5 passes with columns 0 to 2 visible, while @-5,0,5,5 ends at 0 and is
    // refused.
    if (region.x >= entry.width || region.y >= entry.height || region.x + region.w <= 0 ||
        region.y + region.h <= 0)
        return LineError{"region of shape '" + part.primitive + "' lies outside the " +
                         std::to_string(entry.width) + "x" + std::to_string(entry.height) + " canvas"};
    part.region = region;
    return std::nullopt;
}

// The parts keep their written order. An empty piece, as in "rect+", goes on to the name check
// like any other.
std::optional<LineError> parseShape(std::string_view text, ManifestEntry& entry) {
    if (text.empty() || text == kNotApplicable) return LineError{"shape column is empty"};
    for (const std::string_view piece : split(text, '+')) {
        ShapePart part;
        if (auto error = parseShapePart(trim(piece), entry, part)) return error;
        entry.shape.push_back(std::move(part));
    }
    return std::nullopt;
}

// A word ends at a space, so no value can contain one. Only the first '=' splits, so a value may
// contain more of them. When a key is repeated, the last value wins.
std::optional<LineError> parseOptions(std::string_view text, const std::set<std::string_view>& allowed,
                                      ManifestEntry& entry) {
    for (const std::string_view word : split(text, ' ')) {
        // Several spaces in a row, or a missing options column, produce empty words, which are no
        // fault.
        if (trim(word).empty()) continue;
        const size_t equals = word.find('=');
        // Refuses a word without '=', one with no key, as in "=3", and one with no value, as in
        // "frame=".
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == word.size())
            return LineError{"option '" + std::string(word) + "' is not key=value"};
        const std::string_view key = word.substr(0, equals);
        if (!allowed.contains(key)) return LineError{"unknown option '" + std::string(key) + "'"};
        entry.options[std::string(key)] = std::string(word.substr(equals + 1));
    }
    return std::nullopt;
}

std::optional<LineError> requireNotApplicable(std::string_view column, std::string_view what) {
    if (column == kNotApplicable) return std::nullopt;
    return LineError{std::string(what) + " column must be '-' for this asset type"};
}

// Shared by images and by particles that draw their own texture. The size must come first, because
// the shape regions are checked against it.
std::optional<LineError> parseImageColumns(const std::vector<std::string_view>& columns,
                                           ManifestEntry& entry) {
    if (auto error = parseSize(columns[1], entry)) return error;
    if (auto error = parseShape(columns[2], entry)) return error;
    const auto colour = parseColour(columns[3]);
    if (!colour) return LineError{"colour '" + std::string(columns[3]) + "' is not #rrggbb or #rrggbbaa"};
    entry.colour = *colour;
    return std::nullopt;
}

// Expects entry.kind to be set and at least five columns, which parseManifest ensures. On a fault
// the entry may be half filled, and the caller drops it.
std::optional<LineError> parseEntry(const std::vector<std::string_view>& columns, ManifestEntry& entry) {
    const std::string_view options = columns.size() > kMinColumns ? columns[kMinColumns] : std::string_view();
    const std::string_view label = columns[4];
    switch (entry.kind) {
        case AssetKind::Image: {
            if (auto error = parseImageColumns(columns, entry)) return error;
            // An empty column and a '-' differ: the first is a fault, the second leaves
            // entry.label empty.
            if (label.empty()) return LineError{"label column is empty (write '-' for no label)"};
            if (label != kNotApplicable) entry.label = std::string(label);
            if (auto error = parseOptions(options, {"frame", "labelat", "labelscale"}, entry)) return error;
            if (entry.options.contains("frame") && !parseInt(entry.option("frame")))
                return LineError{"option frame must be a whole number"};
            if (entry.options.contains("labelat")) {
                const std::string labelAt = entry.option("labelat");  // split() returns views into it
                const auto xy = split(labelAt, ',');
                // Negative positions pass. A space after the comma cannot get this far: in
                // "labelat=4, 5" the 5 becomes a word of its own and is refused as not key=value.
                if (xy.size() != 2 || !parseInt(xy[0]) || !parseInt(xy[1]))
                    return LineError{"option labelat must be x,y"};
            }
            if (entry.options.contains("labelscale")) {
                const auto scale = parseInt(entry.option("labelscale"));
                if (!scale || *scale < 1) return LineError{"option labelscale must be a whole number from 1"};
            }
            return std::nullopt;
        }
        case AssetKind::Particle: {
            // The size column alone decides: with '-' the particle refers to a listed image, and
            // anything else must be a full set of image columns.
            const bool embedded = columns[1] != kNotApplicable;
            if (embedded) {
                if (auto error = parseImageColumns(columns, entry)) return error;
            } else {
                if (auto error = requireNotApplicable(columns[2], "shape")) return error;
                if (auto error = requireNotApplicable(columns[3], "colour")) return error;
            }
            if (auto error = requireNotApplicable(label, "label")) return error;
            if (auto error = parseOptions(options, {"preset", "texture"}, entry)) return error;
            if (!entry.options.contains("preset")) return LineError{"particle needs option preset=NAME"};
            if (!isParticlePreset(entry.option("preset")))
                return LineError{"unknown particle preset '" + entry.option("preset") + "'"};
            // Requiring .png here lets the later cross-check look up the name alone, since a
            // listed asset with that ending is bound to be an image.
            if (!endsWith(entry.option("texture"), ".png"))
                return LineError{"particle needs option texture=NAME.png"};
            return std::nullopt;
        }
        case AssetKind::Sound: {
            const std::string_view duration = columns[1];
            // The unit is required: 0.25s gives 0.25, while 0.3 is refused for want of the s, and
            // a lone s because no number is left.
            const auto seconds =
                endsWith(duration, "s") ? parseDouble(duration.substr(0, duration.size() - 1)) : std::nullopt;
            if (!seconds)
                return LineError{"duration '" + std::string(duration) + "' is not SECONDSs, e.g. 0.3s"};
            // Both limits are themselves allowed.
            if (*seconds < kMinSoundSeconds || *seconds > kMaxSoundSeconds)
                return LineError{"duration must lie between 0.05s and 30s"};
            entry.durationSeconds = *seconds;
            if (!isSoundKind(columns[2]))
                return LineError{"unknown sound kind '" + std::string(columns[2]) + "'"};
            entry.soundKind = std::string(columns[2]);
            if (auto error = requireNotApplicable(columns[3], "colour")) return error;
            if (auto error = requireNotApplicable(label, "label")) return error;
            if (auto error = parseOptions(options, {"freq"}, entry)) return error;
            if (entry.options.contains("freq")) {
                const auto freq = parseDouble(entry.option("freq"));
                if (!freq || *freq < 20 || *freq > 8000)
                    return LineError{"option freq must be a frequency from 20 to 8000 Hz"};
            }
            return std::nullopt;
        }
        case AssetKind::Font: {
            if (auto error = requireNotApplicable(columns[1], "size")) return error;
            // The word is fixed, so a font line cannot be mistaken for one that draws something.
            if (columns[2] != "copy") return LineError{"a font's shape column must be 'copy'"};
            if (auto error = requireNotApplicable(columns[3], "colour")) return error;
            if (auto error = requireNotApplicable(label, "label")) return error;
            if (auto error = parseOptions(options, {"source"}, entry)) return error;
            // Only the presence of the option is checked; the path is not opened here.
            if (!entry.options.contains("source")) return LineError{"font needs option source=PATH"};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Builds the form source:line: message, as in "assets.txt:4: shape column is empty".
std::string located(std::string_view source, int line, const std::string& message) {
    return std::string(source) + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

// An absent key is no fault and gives the fallback. The result is a copy, so it stays valid after
// the entry is gone.
std::string ManifestEntry::option(const std::string& key, const std::string& fallback) const {
    const auto found = options.find(key);
    return found == options.end() ? fallback : found->second;
}

std::optional<Rgba> parseColour(std::string_view text) {
    // The lengths are '#' plus six or eight digits. They are tested first, so text[0] is never
    // read from empty text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint8_t channels[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and leave alpha at its preset 255; nine give a fourth
    // round that overwrites it.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const std::string_view pair = text.substr(1 + i * 2, 2);
        const auto [end, ec] = std::from_chars(pair.data(), pair.data() + 2, channels[i], 16);
        // Both characters must be used: "0g" reads a 0, stops at the g and is refused.
        if (ec != std::errc() || end != pair.data() + 2) return std::nullopt;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// After an error, entries may still hold the lines read before it, so callers must test ok()
// before using them.
ManifestParse parseManifest(std::string_view text, std::string_view sourceName) {
    ManifestParse result;
    // Maps each accepted name to its line, both to refuse duplicates and to look up textures at
    // the end.
    std::map<std::string, int> firstLine;
    int lineNumber = 0;
    for (const std::string_view rawLine : split(text, '\n')) {
        // Counted before anything is skipped, so comments and blank lines keep the numbers in step
        // with the text.
        ++lineNumber;
        const std::string_view line = trim(rawLine);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> columns;
        for (const std::string_view column : split(line, '|')) columns.push_back(trim(column));
        if (columns.size() < kMinColumns || columns.size() > kMaxColumns) {
            result.error =
                located(sourceName, lineNumber,
                        "expected 5 or 6 columns separated by '|', found " + std::to_string(columns.size()));
            return result;
        }
        ManifestEntry entry;
        entry.line = lineNumber;
        entry.name = std::string(columns[0]);
        const auto kind = kindOf(entry.name);
        // Refusing both kinds of slash keeps a name from pointing into another directory. An empty
        // name is refused here as well.
        if (entry.name.empty() || entry.name.find_first_of("/\\") != std::string::npos || !kind) {
            result.error =
                located(sourceName, lineNumber,
                        "asset name '" + entry.name +
                            "' must be a bare file name ending in .png, .plist, .mp3, .wav or .ttf");
            return result;
        }
        entry.kind = *kind;
        if (const auto seen = firstLine.find(entry.name); seen != firstLine.end()) {
            result.error = located(
                sourceName, lineNumber,
                "duplicate asset '" + entry.name + "' (first on line " + std::to_string(seen->second) + ")");
            return result;
        }
        if (auto error = parseEntry(columns, entry)) {
            result.error = located(sourceName, lineNumber, error->message);
            return result;
        }
        // Recorded only once the entry has passed, so the map and the entries list the same names.
        firstLine[entry.name] = lineNumber;
        result.entries.push_back(std::move(entry));
    }
    // A referenced texture must be a listed image; an embedded one must not be, so that a loader
    // has to take the inline data.
    for (const ManifestEntry& entry : result.entries) {
        // Waiting until every line is read lets a particle name a texture listed further down.
        if (entry.kind != AssetKind::Particle) continue;
        const std::string texture = entry.option("texture");
        const auto listed = firstLine.find(texture);
        if (entry.embedsTexture() && listed != firstLine.end()) {
            // Uses the entry's own line, as lineNumber now stands at the end of the text.
            result.error = located(sourceName, entry.line,
                                   "embedded texture name '" + texture + "' is also a listed asset");
            return result;
        }
        if (!entry.embedsTexture() && listed == firstLine.end()) {
            result.error = located(sourceName, entry.line, "texture '" + texture + "' is not a listed image");
            return result;
        }
    }
    return result;
}

}  // namespace assetgen
