// Fuzz target: the headless script parser. Any text either parses into commands whose numbers are
// finite and in range, or is rejected with an error naming the file and line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<runner::Command> commands;
    std::string error;
    if (!runner::parseScript(text, "fuzz.script", commands, error)) {
        if (error.rfind("fuzz.script:", 0) != 0) std::abort();  // every error names the file
        return 0;
    }
    for (const runner::Command& command : commands) {
        if (!std::isfinite(command.x) || !std::isfinite(command.y) || !std::isfinite(command.seconds) ||
            command.count < 0 || command.line < 1)
            std::abort();
    }
    return 0;
}
