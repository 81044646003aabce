// Command-line parsing and usage text of the game program, both from one table of options.
#include "app/desktop/RunOptions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/platform/Language.h"

namespace runner {
namespace {
// Largest window side: a bigger one is no window any desktop can show.
constexpr int kMaxWindowSide = 16384;
// The --window row of kOptions spells both limits out as text, so changing either number means
// changing that wording too.
constexpr int kMinWindowSide = 64;
constexpr size_t kUsageNameColumn = 26;  // the meanings start in this column
constexpr size_t kMaxQuotedChars = 80;

// A finite number >= 0 that fits a float, written in full.
bool parseScale(const char* text, float& out) {
    // strtod stops at the first character it cannot use, so "1.5x" leaves `end` on the x and is
    // refused; it also accepts "inf" and "nan", which the isfinite test turns away.
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // refuse a good number.
    errno = 0;
    double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 0 ||
        value > std::numeric_limits<float>::max())
        return false;
    // The comparison with the float maximum has to come before this cast, since converting a
    // double beyond float's range is undefined.
    out = static_cast<float>(value);
    return true;
}

// Decimal digits only (no sign, no blanks), within 64 bits.
bool parseSeed(std::string_view text, uint64_t& out) {
    if (text.empty()) return false;
    // from_chars stops quietly at the first non-digit, so the end pointer is compared too: "12a"
    // parses as 12 but ends early and is refused. A number of 2^64 or more comes back as an error
    // code.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSide(std::string_view text, int& out) {
    // from_chars accepts a minus sign for a signed int, hence the digit test on the first
    // character; the empty test precedes it because front() needs at least one character.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "WxH", each side a whole number in [kMinWindowSide, kMaxWindowSide].
bool parseWindow(std::string_view text, int& width, int& height) {
    // Splits at the first x: "576x768" gives 576 and 768, while "1x2x3" leaves "2x3" for the
    // height, which parseSide refuses.
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // The sides are written before their range is checked, so a refused value can still have
    // changed width and height.
    return parseSide(text.substr(0, x), width) && parseSide(text.substr(x + 1), height) &&
           width >= kMinWindowSide && height >= kMinWindowSide && width <= kMaxWindowSide &&
           height <= kMaxWindowSide;
}

// Stores an option's value; false when the value is not one the option takes. A switch gets none.
using Apply = bool (*)(RunOptions& options, const char* value);

// Taking the field as a template argument gives each switch its own plain function, which fits the
// Apply pointer and lets kOptions be constexpr.
template <bool RunOptions::*field>
bool setSwitch(RunOptions& o, const char*) {
    o.*field = true;
    return true;
}

// Copies the text, and needs a non-null value, so its rows in kOptions must name a placeholder.
template <std::string RunOptions::*field>
bool setText(RunOptions& o, const char* value) {
    o.*field = value;
    return true;
}

// Parses into a local first, so a refused value leaves the options' seed as it was.
bool setSeed(RunOptions& o, const char* value) {
    uint64_t seed = 0;
    if (!parseSeed(value, seed)) return false;
    o.seed = seed;
    return true;
}

bool setViewScale(RunOptions& o, const char* value) {
    return parseScale(value, o.hostViewScale);
}

bool setRewards(RunOptions& o, const char* value) {
    const std::string_view answer = value;
    if (answer != "grant" && answer != "refuse") return false;
    o.rewards = answer == "grant" ? RewardAnswer::Grant : RewardAnswer::Refuse;
    return true;
}

bool setWindow(RunOptions& o, const char* value) {
    return parseWindow(value, o.windowWidth, o.windowHeight);
}

// A row whose apply can return false must fill in `takes`, because parseOptions builds the error
// message from it; a row whose apply reads its value must fill in `value`.
struct OptionRow {
    const char* name;
    const char* value;     // the value's placeholder; nullptr for a switch
    const char* meaning;   // what it does
    const char* fallback;  // what a run without it does; nullptr: nothing to say
    const char* takes;     // the values it takes, for the usage and a bad value's message; nullptr: any
    Apply apply;
};

constexpr const char* kHelp = "--help";
constexpr const char* kHelpShort = "-h";
constexpr const char* kLanguage = "--language";
constexpr const char* kLanguageCodes = "a two-letter ISO 639-1 code such as en or de";

// One row per option, in the order of the usage text.
constexpr OptionRow kOptions[] = {
    {"--headless", nullptr, "no window and no audio: follows --script on a virtual clock of 1/60 s a frame",
     "a window", nullptr, setSwitch<&RunOptions::headless>},
    {"--script", "FILE", "the script of a headless run; needed with --headless", nullptr, nullptr,
     setText<&RunOptions::scriptPath>},
    {"--trace", "FILE", "writes the trace of the run's events to FILE", "none", nullptr,
     setText<&RunOptions::tracePath>},
    {"--store", "DIR", "folder of the store and of the saved photo",
     "$XDG_DATA_HOME/velmora or ~/.local/share/velmora", nullptr, setText<&RunOptions::storeDir>},
    {"--assets", "DIR", "asset folder", "the generated placeholders in build/assets", nullptr,
     setText<&RunOptions::assetDir>},
    {"--seed", "N", "seed of the game's random source", "a new one each run",
     "a whole number from 0 to 18446744073709551615", setSeed},
    // Any value is taken; one that is not a code gets a note (see languageNote).
    {kLanguage, "CODE", "device language (picks the main menu's title)", "from the locale, else en",
     kLanguageCodes, setText<&RunOptions::language>},
    {"--view-scale", "F",
     "the host's answer to the view-scale query (below 1 the screens shrink; 0 counts as no answer)", "1",
     "a finite number >= 0", setViewScale},
    {"--rewards", "grant|refuse", "whether the stand-in rewarded video grants its reward", "grant",
     "grant or refuse", setRewards},
    {"--window", "WxH", "window size", "576x768", "WIDTHxHEIGHT, each from 64 to 16384", setWindow},
    {"--log", nullptr, "log lines on stderr (repeated lines show once)", "errors only", nullptr,
     setSwitch<&RunOptions::logToStderr>},
};

struct ExitCodeRow {
    int code;
    const char* meaning;
};

constexpr ExitCodeRow kExitCodes[] = {
    {kExitDone, "the run ended: the window was closed, or the script is done"},
    {kExitCannotStart, "the game could not start: no display for a window"},
    {kExitBadInput, "a bad option, a malformed or unreadable script, or a trace that cannot be written"},
};

// Only an exact, case-sensitive name matches, so "--seed=5" is unknown and the value has to be the
// next argument. The pointer leads into the constant table and stays valid.
const OptionRow* findOption(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (name == row.name) return &row;
    return nullptr;
}

// Returns an empty string when there is nothing to remark. If languageCodeOf gives "de" for
// "de_DE", the lengths 2 and 5 differ and the note ends with "taking 'de'"; the stored option
// itself keeps the text as typed.
std::string languageNote(const std::string& value) {
    const std::string code = engine::languageCodeOf(value);
    if (code.size() == value.size()) return {};  // a two-letter code, in either case
    std::string note = std::string(kLanguage) + " takes " + kLanguageCodes + ", not " + quoteToken(value);
    if (code.empty())
        return note + "; the main menu shows its English title, as for any language without one";
    return note + "; taking '" + code + "'";
}
}  // namespace

// A token of 80 bytes is quoted whole; one of 81 shows its first 80 followed by dots.
std::string quoteToken(std::string_view token) {
    if (token.size() <= kMaxQuotedChars) return "'" + std::string(token) + "'";
    return "'" + std::string(token.substr(0, kMaxQuotedChars)) + "...'";
}

// Options are stored as they are met, so a repeated one overwrites the earlier value and a Bad
// outcome can leave `o` partly filled: look at the outcome's kind before using it.
ParseOutcome parseOptions(int argc, char** argv, RunOptions& o) {
    ParseOutcome outcome;
    auto bad = [&outcome](std::string error) {
        outcome.kind = ParseOutcome::Kind::Bad;
        outcome.error = std::move(error);
        return outcome;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help ends the parsing at once, so later arguments go unchecked, but a bad option before
        // it is reported instead.
        if (arg == kHelp || arg == kHelpShort) {
            outcome.kind = ParseOutcome::Kind::Help;
            return outcome;
        }
        const OptionRow* row = findOption(arg);
        if (!row) return bad("unknown option " + quoteToken(arg));
        const char* value = nullptr;
        if (row->value) {
            if (i + 1 >= argc) return bad(std::string(arg) + " needs a value");
            // Stepping `i` here keeps the value from being read as an option. Whatever follows is
            // taken, even with leading dashes: "--script --help" names a script called "--help".
            value = argv[++i];
            // An empty variable in a calling script must not quietly mean "the default folder".
            if (*value == '\0') return bad(std::string(arg) + " needs a value, not an empty one");
        }
        if (!row->apply(o, value))
            return bad(std::string(arg) + " takes " + row->takes + ", not " + quoteToken(value));
    }
    // Tested after the loop so that --headless and --script may come in either order.
    if (o.headless && o.scriptPath.empty()) return bad("--headless needs --script FILE");
    // A note does not fail the run: the outcome's kind stays as it was constructed.
    if (!o.language.empty()) {
        std::string note = languageNote(o.language);
        if (!note.empty()) outcome.notes.push_back(std::move(note));
    }
    return outcome;
}

std::string usageText(std::string_view scriptCommands) {
    std::string text =
        "usage: scripts/play [options]\n"
        "Plays velmora in a window (scripts/play builds it first when needed, then runs build/velmora),\n"
        "or headless from a script.\n\n";
    auto line = [&text](std::string names, const std::string& meaning) {
        names = "  " + names;
        // Counts the two-blank indent: "  --rewards grant\|refuse" has 24 characters and is padded
        // to 26. From 25 on a single blank is added, so the names and the meaning never touch.
        if (names.size() + 1 < kUsageNameColumn)
            names.resize(kUsageNameColumn, ' ');
        else
            names += ' ';
        text += names + meaning + "\n";
    };
    line(std::string(kHelpShort) + ", " + kHelp, "print this text and exit");
    for (const OptionRow& row : kOptions) {
        std::string meaning = row.meaning;
        // The meaning grows by optional parts; --window reads "window size; default: 576x768;
        // takes WIDTHxHEIGHT, each from 64 to 16384".
        if (row.fallback) meaning += "; default: " + std::string(row.fallback);
        if (row.takes) meaning += "; takes " + std::string(row.takes);
        line(std::string(row.name) + (row.value ? std::string(" ") + row.value : ""), meaning);
    }
    text += "\nScript commands, one a line (coordinates in design units, origin bottom left):\n  " +
            std::string(scriptCommands) + "\n";
    text += "\nExit codes:\n";
    for (const ExitCodeRow& row : kExitCodes)
        text += "  " + std::to_string(row.code) + "  " + row.meaning + "\n";
    return text;
}

}  // namespace runner
