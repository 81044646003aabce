// Desktop entry point of the game program: a window, or a headless script run (--headless).
#include <cstdio>

#include "engine/platform/Process.h"
#include "tools/headless/RunOptions.h"

int main(int argc, char** argv) {
    engine::platform::ignoreFileSizeLimitSignal();
    runner::RunOptions options;
    const runner::ParseOutcome parsed = runner::parseOptions(argc, argv, options);
    if (parsed.kind == runner::ParseOutcome::Kind::Help) {
        std::fputs(runner::usageText().c_str(), stdout);
        return runner::kExitDone;
    }
    if (parsed.kind == runner::ParseOutcome::Kind::Bad) {
        std::fprintf(stderr, "velmora: %s\n\n%s", parsed.error.c_str(), runner::usageText().c_str());
        return runner::kExitBadInput;
    }
    for (const std::string& note : parsed.notes) std::fprintf(stderr, "velmora: %s\n", note.c_str());
    return runner::runGame(options);
}
