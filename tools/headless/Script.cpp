// Parser of headless scripts.
#include "tools/headless/Script.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/desktop/RunOptions.h"

namespace runner {
namespace {

// One row of the command grammar. The length of `operands` is the operand count and each letter
// picks the check its token gets, so `operands` and `names` must list the same operands in the
// same order.
struct Syntax {
    const char* word;
    Command::Kind kind;
    const char* operands;  // f = number, n = whole number >= 0, w = word
    const char* names;     // the operands as the usage names them
};

// One row per command word.
constexpr Syntax kSyntax[] = {
    {"wait", Command::Kind::Wait, "f", "SECONDS"},
    {"frames", Command::Kind::Frames, "n", "N"},
    {"tap", Command::Kind::Tap, "ff", "X Y"},
    {"down", Command::Kind::Down, "ff", "X Y"},
    {"move", Command::Kind::Move, "ff", "X Y"},
    {"up", Command::Kind::Up, "ff", "X Y"},
    {"drag", Command::Kind::Drag, "ffffn", "X1 Y1 X2 Y2 STEPS"},
    {"back", Command::Kind::Back, "", ""},  // back key
    {"key", Command::Kind::Key, "n", "CODE"},
    {"reward", Command::Kind::Reward, "", ""},           // the host grants a rewarded video
    {"host-scale", Command::Kind::HostScale, "f", "F"},  // host's view-scale answer
    {"host-lacks", Command::Kind::HostLacks, "w", "METHOD"},
    {"background", Command::Kind::Background, "", ""},
    {"foreground", Command::Kind::Foreground, "", ""},
    {"screenshot", Command::Kind::Screenshot, "w", "FILE"},  // PNG
};

// Largest whole-number operand (frames, drag steps, key code) and longest wait: a script asking
// for more is malformed rather than a conversion out of range.
constexpr double kMaxWholeNumber = 1e9;
constexpr double kMaxWaitSeconds = 1e7;

// Accepts a token only when strtod consumes all of it: "12x" stops at 'x' and fails. The empty
// check is needed because strtod on "" also ends at the terminator, and isfinite rejects "nan",
// "inf" and overflows such as 1e999. `out` is written even on failure.
bool number(const std::string& token, double& out) {
    char* end = nullptr;
    out = std::strtod(token.c_str(), &end);
    return end && *end == '\0' && !token.empty() && std::isfinite(out);
}

}  // namespace

// Built from the table the parser reads, so a new row shows up here by itself. Commands without
// operands add only their word, with no trailing space.
std::string scriptCommandSummary() {
    std::string summary;
    for (const Syntax& s : kSyntax) {
        if (!summary.empty()) summary += ", ";
        summary += s.word;
        if (*s.names) summary += std::string(" ") + s.names;
    }
    return summary;
}

// Stops at the first bad line, returning false with `error` set. Commands are appended to `out`,
// which is not cleared, so those from earlier good lines stay there after a failure.
bool parseScript(const std::string& text, const std::string& fileName, std::vector<Command>& out,
                 std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // getline strips only the '\n', so a script with CRLF line ends would otherwise keep a
        // '\r' on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first '#' anywhere starts a comment, even inside a word, so no operand can contain
        // one.
        size_t hash = line.find('#');
        std::string body = hash == std::string::npos ? line : line.substr(0, hash);
        std::istringstream words(body);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        // Always returns false, so a check can set the message and leave parseScript in one
        // statement.
        auto fail = [&](const std::string& what) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        const Syntax* syntax = nullptr;
        for (const Syntax& s : kSyntax)
            if (tokens[0] == s.word) syntax = &s;
        if (!syntax) return fail("unknown command " + quoteToken(tokens[0]));
        std::string operands = syntax->operands;
        // One letter per operand: "drag 10 20 300 20 5" gives 6 tokens, and 6 - 1 matches the 5
        // letters of "ffffn".
        if (tokens.size() - 1 != operands.size())
            return fail(std::string("'") + syntax->word + "' takes " + std::to_string(operands.size()) +
                        " operand(s), got " + std::to_string(tokens.size() - 1));
        Command c;
        c.kind = syntax->kind;
        c.line = lineNumber;
        std::ostringstream source;
        // Joined from the tokens, so runs of blanks become one space and a trailing comment is
        // dropped.
        for (size_t i = 0; i < tokens.size(); ++i) source << (i ? " " : "") << tokens[i];
        c.source = source.str();
        std::vector<double> numbers;
        // Letter i describes token i + 1, as token 0 is the command word.
        for (size_t i = 0; i < operands.size(); ++i) {
            const std::string& token = tokens[i + 1];
            // Words skip `numbers`, so its indexes count numeric operands only.
            if (operands[i] == 'w') {
                c.text = token;
                continue;
            }
            double v = 0;
            if (!number(token, v)) return fail(quoteToken(token) + " is not a number");
            // A value equal to its own floor has no fraction: 3.0 passes, 2.5 does not.
            if (operands[i] == 'n' && (v < 0 || v != std::floor(v)))
                return fail(quoteToken(token) + " is not a whole number >= 0");
            if (operands[i] == 'n' && v > kMaxWholeNumber) return fail(quoteToken(token) + " is too large");
            // Coordinates and scales are floats: a number past the float range would become inf.
            if (operands[i] == 'f' && c.kind != Command::Kind::Wait &&
                std::fabs(v) > std::numeric_limits<float>::max())
                return fail(quoteToken(token) + " is too large");
            numbers.push_back(v);
        }
        // The operand count was checked above, so the indexes into `numbers` exist for each kind.
        switch (c.kind) {
            case Command::Kind::Wait:
                if (numbers[0] < 0) return fail("wait takes a time >= 0");
                if (numbers[0] > kMaxWaitSeconds) return fail("wait time is too long");
                c.seconds = numbers[0];
                break;
            case Command::Kind::Frames:
            case Command::Kind::Key:
                // The limit of 1e9 fits even a 32-bit long, so the cast cannot overflow.
                c.count = static_cast<long>(numbers[0]);
                break;
            case Command::Kind::HostScale:
                c.value = static_cast<float>(numbers[0]);
                break;
            case Command::Kind::Drag:
                // Only the end point and step count are taken here; the start point, numbers 0 and
                // 1, is stored by the shared case below.
                c.x2 = static_cast<float>(numbers[2]);
                c.y2 = static_cast<float>(numbers[3]);
                c.count = static_cast<long>(numbers[4]);
                [[fallthrough]];
            case Command::Kind::Tap:
            case Command::Kind::Down:
            case Command::Kind::Move:
            case Command::Kind::Up:
                c.x = static_cast<float>(numbers[0]);
                c.y = static_cast<float>(numbers[1]);
                break;
            // The remaining kinds have no operands, or a single word already stored in `text`.
            default:
                break;
        }
        out.push_back(c);
    }
    return true;
}

}  // namespace runner
