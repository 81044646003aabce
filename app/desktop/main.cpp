// Desktop entry point of the game program: a window, or a headless script run (--headless).
#include <cstdio>

#include "engine/platform/Process.h"
#include "tools/headless/RunOptions.h"

int main(int argc, char** argv) {
    engine::platform::ignoreFileSizeLimitSignal();
    runner::RunOptions options;
    std::string error;
    if (!runner::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: velmora [--headless --script FILE --trace FILE] [--store DIR] [--assets DIR]\n"
                     "               [--seed N] [--language CODE] [--view-scale F] [--rewards grant|refuse]\n"
                     "               [--window WxH] [--log]\n");
        return 2;
    }
    return runner::runGame(options);
}
