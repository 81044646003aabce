// Command-line parsing of the game program.
#include "tools/headless/RunOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace runner {
namespace {
bool parseFloat(const char* text, float& out) {
    char* end = nullptr;
    out = std::strtof(text, &end);
    return end && *end == '\0' && end != text;
}
}  // namespace

bool parseOptions(int argc, char** argv, RunOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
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
            char* end = nullptr;
            unsigned long long seed = std::strtoull(v, &end, 10);
            if (!end || *end != '\0') {
                error = std::string("--seed takes a whole number, not ") + v;
                return false;
            }
            o.seed = seed;
        } else if (arg == "--view-scale") {
            if (!value(v)) return false;
            if (!parseFloat(v, o.hostViewScale)) {
                error = std::string("--view-scale takes a number, not ") + v;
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
                error = "--rewards takes grant or refuse";
                return false;
            }
        } else if (arg == "--window") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64) {
                error = "--window takes WIDTHxHEIGHT";
                return false;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    if (o.headless && (o.scriptPath.empty() || o.tracePath.empty())) {
        error = "--headless needs --script FILE and --trace FILE";
        return false;
    }
    return true;
}

}  // namespace runner
