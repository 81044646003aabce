// Command-line parsing of the game program.
#include "tools/headless/RunOptions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "tools/headless/Script.h"

namespace runner {
namespace {
// Largest window side: a bigger one is no window any desktop can show.
constexpr int kMaxWindowSide = 16384;
// Both limits are inclusive; the --window message in parseOptions repeats them as digits, so a
// change here has to be made there too.
constexpr int kMinWindowSide = 64;

// A finite number >= 0 that fits a float, written in full.
bool parseScale(const char* text, float& out) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    double value = std::strtod(text, &end);
    // strtod accepts more than is wanted. The test of *end catches a tail as in 1.5x, isfinite
    // catches inf and nan, and the float limit catches 1e39, which fits a double but has no
    // defined conversion to float.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 0 ||
        value > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

// Decimal digits only (no sign, no blanks), within 64 bits.
bool parseSeed(std::string_view text, uint64_t& out) {
    if (text.empty()) return false;
    // For an unsigned type from_chars takes no sign and skips no blanks; the end test refuses
    // 12abc, and 2 to the power 64 comes back as out of range.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSide(std::string_view text, int& out) {
    // from_chars would take a minus sign for an int, so the first character has to be a digit; the
    // empty test comes first because front() needs a character.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "WxH", each side a whole number in [kMinWindowSide, kMaxWindowSide].
bool parseWindow(std::string_view text, int& width, int& height) {
    // Splits at the first x: 800x600x2 leaves 600x2 for the height, which parseSide refuses. Width
    // and height may have been written even when the result is false.
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return parseSide(text.substr(0, x), width) && parseSide(text.substr(x + 1), height) &&
           width >= kMinWindowSide && height >= kMinWindowSide && width <= kMaxWindowSide &&
           height <= kMaxWindowSide;
}
}  // namespace

// Works from left to right, so the last of a repeated option wins. On a fault the options read
// before it stay in o, so the caller should not use o after false.
bool parseOptions(int argc, char** argv, RunOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Steps i past the value, so the value is not read as an option itself: --script --log
        // takes --log as the script path.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            if (*out != '\0') return true;
            // An empty variable in a calling script must not quietly mean "the default folder".
            error = std::string(arg) + " needs a value, not an empty one";
            return false;
        };
        const char* v = nullptr;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--log") {
            o.logToStderr = true;
        } else if (arg == "--script") {
            if (!value(v)) return false;
            o.scriptPath = v;
        } else if (arg == "--trace") {
            if (!value(v)) return false;
            o.tracePath = v;
        } else if (arg == "--store") {
            if (!value(v)) return false;
            o.storeDir = v;
        } else if (arg == "--assets") {
            if (!value(v)) return false;
            o.assetDir = v;
        } else if (arg == "--language") {
            if (!value(v)) return false;
            o.language = v;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            uint64_t seed = 0;
            if (!parseSeed(v, seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not " + quoteToken(v);
                return false;
            }
            o.seed = seed;
        } else if (arg == "--view-scale") {
            if (!value(v)) return false;
            if (!parseScale(v, o.hostViewScale)) {
                error = "--view-scale takes a finite number >= 0, not " + quoteToken(v);
                return false;
            }
        } else if (arg == "--rewards") {
            if (!value(v)) return false;
            std::string_view answer = v;
            if (answer == "grant")
                o.rewards = RewardAnswer::Grant;
            else if (answer == "refuse")
                o.rewards = RewardAnswer::Refuse;
            else {
                error = "--rewards takes grant or refuse, not " + quoteToken(v);
                return false;
            }
        } else if (arg == "--window") {
            if (!value(v)) return false;
            // Local sides keep a refused size such as 800x10 out of o, since parseWindow may write
            // them before it fails.
            int w = 0, h = 0;
            if (!parseWindow(v, w, h)) {
                error = "--window takes WIDTHxHEIGHT, each from 64 to 16384, not " + quoteToken(v);
                return false;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else {
            error = "unknown option " + quoteToken(arg);
            return false;
        }
    }
    // Tested after the loop, so the three options may come in any order.
    if (o.headless && (o.scriptPath.empty() || o.tracePath.empty())) {
        error = "--headless needs --script FILE and --trace FILE";
        return false;
    }
    return true;
}

}  // namespace runner
