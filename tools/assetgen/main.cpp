// velmora_assetgen MANIFEST OUTDIR: writes every asset the manifest lists into OUTDIR. Assets are
// generated on all cores, then written in manifest order; files whose bytes did not change are left
// untouched, so their timestamps stay. Any fault exits non-zero and names the manifest line.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/Encoding.h"
#include "tools/assetgen/LabelFont.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Particles.h"
#include "tools/assetgen/Shapes.h"
#include "tools/assetgen/Sound.h"

namespace fs = std::filesystem;
using assetgen::AssetKind;
using assetgen::ManifestEntry;

namespace {

// Builds the assets of a manifest in three stages. main first parses the manifest and, when an
// entry carries a label, opens the font; worker threads then call generate, which returns each
// asset's bytes in memory or an error text and writes no file; after they have joined, a single
// pass over the results reports the first error or hands the bytes to writeIfChanged. The stages
// share the parsed entries, the font and the results vector, so font setup has to be over before
// the first thread starts, and the results are read only after the last join.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// A file that cannot be opened gives false and leaves bytes as they were, while an empty file
// gives true with no bytes, so callers that need content test for that themselves.
bool readFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Returns false on a write failure; sets written when the file's bytes changed.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes, bool& written) {
    std::vector<uint8_t> existing;
    written = false;
    if (readFile(path, existing) && existing == bytes) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    written = true;
    return static_cast<bool>(out);
}

// Runs on several threads at once, sharing font but with an error string per entry. main judges
// failure by error alone, so a branch that returns no bytes without setting it would produce an
// empty file.
std::vector<uint8_t> generate(const ManifestEntry& entry, assetgen::LabelFont& font, std::string& error) {
    switch (entry.kind) {
        case AssetKind::Image: {
            auto png = assetgen::encodePng(assetgen::paintEntry(entry, font));
            if (png.empty()) error = "PNG compression failed";
            return png;
        }
        case AssetKind::Particle: {
            std::string embedded;
            if (entry.embedsTexture()) {
                const auto packed =
                    assetgen::gzipBytes(assetgen::encodePng(assetgen::paintEntry(entry, font)));
                if (packed.empty()) {
                    error = "gzip compression of the embedded texture failed";
                    return {};
                }
                embedded = assetgen::base64(packed);
            }
            const std::string xml = assetgen::particlePlist(entry, embedded);
            return {xml.begin(), xml.end()};
        }
        case AssetKind::Sound: {
            const auto samples = assetgen::synthesize(entry);
            // The name's ending picks the format and case counts: click.wav becomes WAV, while
            // click.WAV or click.mp3 goes to the MP3 encoder, which reports its own failure
            // through error.
            if (entry.name.ends_with(".wav")) return assetgen::encodeWav(samples);
            return assetgen::encodeMp3(samples, error);
        }
        case AssetKind::Font: {
            std::vector<uint8_t> bytes;
            const std::string source = entry.option("source");
            if (!readFile(source, bytes) || bytes.empty())
                error = "font source '" + source + "' cannot be read (it comes with fonts-dejavu-core)";
            return bytes;
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: velmora_assetgen MANIFEST OUTDIR\n";
        return kExitUsage;
    }
    const std::string manifestPath = argv[1];
    const fs::path outDir = argv[2];

    std::vector<uint8_t> text;
    if (!readFile(manifestPath, text)) {
        std::cerr << manifestPath << ": cannot read the manifest\n";
        return kExitFailure;
    }
    const auto parsed = assetgen::parseManifest(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), manifestPath);
    if (!parsed.ok()) {
        std::cerr << parsed.error << "\n";
        return kExitFailure;
    }

    // Labels are set in the font the manifest installs, straight from its source file.
    const auto fontEntry =
        std::find_if(parsed.entries.begin(), parsed.entries.end(),
                     [](const ManifestEntry& entry) { return entry.kind == AssetKind::Font; });
    const bool hasLabels = std::any_of(parsed.entries.begin(), parsed.entries.end(),
                                       [](const ManifestEntry& entry) { return !entry.label.empty(); });
    // With no font entry the path is empty, but then open is not reached: a manifest with labels
    // returns below, and one without skips the block.
    assetgen::LabelFont font(fontEntry == parsed.entries.end() ? "" : fontEntry->option("source"));
    if (hasLabels) {
        std::string fontError;
        if (fontEntry == parsed.entries.end()) {
            std::cerr << manifestPath << ": labels need a font, and the manifest lists none\n";
            return kExitFailure;
        }
        if (!font.open(fontError)) {
            std::cerr << manifestPath << ":" << fontEntry->line << ": " << fontError << "\n";
            return kExitFailure;
        }
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::cerr << outDir.string() << ": cannot create the output folder: " << ec.message() << "\n";
        return kExitFailure;
    }

    struct Generated {
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // Sized before the threads start and not resized after, so each worker can write its own slot
    // without a lock.
    std::vector<Generated> results(parsed.entries.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // next++ hands each index to one worker. With 3 entries and 8 workers, three calls get 0,
        // 1 and 2, and a worker that gets 3 or more ends its loop.
        for (size_t i = next++; i < results.size(); i = next++)
            results[i].bytes = generate(parsed.entries[i], font, results[i].error);
    };
    // hardware_concurrency may return 0 when the count is unknown; one worker then does all the
    // work.
    std::vector<std::thread> workers(std::max(1u, std::thread::hardware_concurrency()));
    for (std::thread& thread : workers) thread = std::thread(worker);
    for (std::thread& thread : workers) thread.join();

    int changed = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const ManifestEntry& entry = parsed.entries[i];
        // Stops at the first failing entry in manifest order, whichever thread failed first. Files
        // of the entries before it have been dealt with already and stay in the folder.
        if (!results[i].error.empty()) {
            std::cerr << manifestPath << ":" << entry.line << ": " << entry.name << ": " << results[i].error
                      << "\n";
            return kExitFailure;
        }
        bool written = false;
        if (!writeIfChanged(outDir / entry.name, results[i].bytes, written)) {
            std::cerr << (outDir / entry.name).string() << ": cannot write the file\n";
            return kExitFailure;
        }
        changed += written ? 1 : 0;
    }
    std::cout << "velmora_assetgen: " << parsed.entries.size() << " assets in " << outDir.string() << " ("
              << changed << " written)\n";
    return 0;
}
