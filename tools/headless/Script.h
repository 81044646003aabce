// Headless scripts: one command per line (blank lines and # comments ignored); coordinates are
// design units, origin bottom left. A malformed line is reported as "FILE:LINE: what is wrong".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct Command {
    enum class Kind {
        Wait,
        Frames,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Back,
        Key,
        Reward,
        HostScale,
        HostLacks,
        Background,
        Foreground,
        Screenshot
    };
    Kind kind = Kind::Frames;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    double seconds = 0;
    long count = 0;      // frames, drag steps, key code
    float value = 0;     // host scale
    std::string text;    // method name, screenshot file
    std::string source;  // the line as written, for the trace
    int line = 0;
};

// Every command word with its operands, in one line ("wait SECONDS, frames N, tap X Y, ...").
std::string scriptCommandSummary();

bool parseScript(const std::string& text, const std::string& fileName, std::vector<Command>& out,
                 std::string& error);

}  // namespace runner
