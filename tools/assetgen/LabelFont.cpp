// SDL_ttf behind the label renderer: one font object per pixel size, opened on first use; the
// pixel size is chosen from the height of the capital H so any font gives the same cap height.
#include "tools/assetgen/LabelFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Turns label text into a width or a coverage mask. open measures the font once and keeps its cap
// height as a share of the pixel size; fontFor divides the wanted cap height by that share and
// caches a font for the result. Until open succeeds, textWidth gives 0 and render an empty mask.
// The mutex guards the cache and also the outline setting, which stays on a cached font between
// calls.
constexpr int kMeasureSize = 100;  // pixel size at which the cap height is measured
constexpr Uint16 kCapLetter = 'H';

}  // namespace

// A null font is kept on purpose: it records a size that failed to open, so fontFor does not try
// it again.
struct LabelFont::SizedFont {
    TTF_Font* font = nullptr;
};

LabelFont::LabelFont(std::string path) : path_(std::move(path)) {}

// Fonts are closed before TTF_Quit because they depend on the library still running.
LabelFont::~LabelFont() {
    for (auto& [size, sized] : sized_) {
        if (sized->font) TTF_CloseFont(sized->font);
        delete sized;
    }
    if (initialised_) TTF_Quit();
}

bool LabelFont::open(std::string& error) {
    std::lock_guard lock(mutex_);
    // A positive share doubles as the mark of an opened font, so repeated calls return here.
    if (capShare_ > 0) return true;
    if (!initialised_) {
        if (TTF_Init() != 0) {
            error = std::string("the TrueType renderer does not start: ") + TTF_GetError();
            return false;
        }
        // Set before the font is tried, so a retry after a bad font does not start the library
        // twice and the destructor's TTF_Quit stays matched.
        initialised_ = true;
    }
    TTF_Font* probe = TTF_OpenFont(path_.c_str(), kMeasureSize);
    if (!probe) {
        error = "font '" + path_ + "' cannot be opened: " + TTF_GetError();
        return false;
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const bool measured = TTF_GlyphMetrics(probe, kCapLetter, &minX, &maxX, &minY, &maxY, &advance) == 0;
    TTF_CloseFont(probe);
    // maxY is the height of the H above the baseline. Zero or less could not serve as a divisor in
    // fontFor.
    if (!measured || maxY <= 0) {
        error = "font '" + path_ + "' has no capital H to size labels by";
        return false;
    }
    // An H of 70 pixels at size 100 gives 0.7. Scale 2 then wants 14 pixels of cap height, and
    // fontFor opens size 14 / 0.7 = 20.
    capShare_ = static_cast<double>(maxY) / kMeasureSize;
    return true;
}

LabelFont::SizedFont* LabelFont::fontFor(int scale) {
    if (capShare_ <= 0) return nullptr;
    const int pixels = std::max(1, static_cast<int>(std::lround(capHeight(scale) / capShare_)));
    auto found = sized_.find(pixels);
    if (found != sized_.end()) return found->second->font ? found->second : nullptr;
    auto* sized = new SizedFont{TTF_OpenFont(path_.c_str(), pixels)};
    sized_[pixels] = sized;
    if (sized->font) TTF_SetFontHinting(sized->font, TTF_HINTING_LIGHT);
    return sized->font ? sized : nullptr;
}

int LabelFont::textWidth(std::string_view text, int scale) {
    if (text.empty()) return 0;
    std::lock_guard lock(mutex_);
    SizedFont* sized = fontFor(scale);
    if (!sized) return 0;
    // The font is shared with render, and an outline would change the measured width.
    TTF_SetFontOutline(sized->font, 0);
    int width = 0, height = 0;
    // A string_view need not end in a zero byte, which the C call relies on.
    const std::string line(text);
    if (TTF_SizeUTF8(sized->font, line.c_str(), &width, &height) != 0) return 0;
    return width;
}

TextMask LabelFont::render(std::string_view text, int scale, int outline) {
    TextMask mask;
    if (text.empty()) return mask;
    std::lock_guard lock(mutex_);
    SizedFont* sized = fontFor(scale);
    if (!sized) return mask;
    TTF_SetFontOutline(sized->font, std::max(0, outline));
    const std::string line(text);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(sized->font, line.c_str(), SDL_Color{255, 255, 255, 255});
    // Read before the outline is reset, so that it belongs to the same setting as the rendered
    // text.
    const int ascent = TTF_FontAscent(sized->font);
    TTF_SetFontOutline(sized->font, 0);
    if (!rendered) return mask;
    // Fixes the byte order to R, G, B, A, so coverage can be read from the fourth byte of each
    // pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return mask;
    mask.width = rgba->w;
    mask.height = rgba->h;
    mask.baseline = ascent;
    mask.capTop = mask.baseline - capHeight(scale);
    mask.coverage.resize(static_cast<size_t>(mask.width) * mask.height);
    SDL_LockSurface(rgba);
    for (int y = 0; y < mask.height; ++y) {
        // Rows are stepped by pitch, as a surface may pad them beyond width * 4.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < mask.width; ++x)
            mask.coverage[static_cast<size_t>(y) * mask.width + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Starts as an inside-out box that the first covered pixel corrects: one pixel at (3, 2) gives
    // left 3, top 2, right 4 and bottom 3. If none is covered, right stays 0.
    int left = mask.width, top = mask.height, right = 0, bottom = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.coverage[static_cast<size_t>(y) * mask.width + x]) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
            }
    if (right > 0) mask.inkLeft = left, mask.inkTop = top, mask.inkRight = right, mask.inkBottom = bottom;
    return mask;
}

}  // namespace assetgen
