// Label text of the asset generator, rendered by SDL_ttf from the TrueType font the manifest
// installs. A label's scale N makes capital letters 7 x N pixels tall. Safe to use from several
// generator threads: every call into the TrueType renderer is serialised.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace assetgen {

// Coverage (0..255) of rendered text, rows top to bottom. `baseline` is the row the letters stand
// on and `capTop` the row their capitals reach, both from the mask's top; ink is the box of the
// covered pixels (right and bottom exclusive, all 0 when nothing is covered).
struct TextMask {
    int width = 0, height = 0;
    int capTop = 0, baseline = 0;
    int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    std::vector<uint8_t> coverage;
};

class LabelFont {
  public:
    explicit LabelFont(std::string path);
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    // Loads the font; false with `error` naming the file when it cannot be read as a font.
    bool open(std::string& error);
    const std::string& path() const { return path_; }

    // Advance width in pixels of `text` at `scale` (0 for empty text or an unopened font).
    int textWidth(std::string_view text, int scale);
    static int capHeight(int scale) { return kCapPixelsPerScale * scale; }
    // `text` at `scale`, each letter widened by `outline` pixels on every side when outline > 0.
    TextMask render(std::string_view text, int scale, int outline);

    static constexpr int kCapPixelsPerScale = 7;

  private:
    struct SizedFont;
    SizedFont* fontFor(int scale);  // caller holds mutex_

    std::string path_;
    double capShare_ = 0;  // cap height over the font's pixel size
    std::map<int, SizedFont*> sized_;
    std::mutex mutex_;
    bool initialised_ = false;
};

}  // namespace assetgen
