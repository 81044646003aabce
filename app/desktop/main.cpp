// Desktop entry point of the game program: a window, or a headless script run (--headless).
#include "app/desktop/RunOptions.h"
#include "engine/platform/Process.h"

int main(int argc, char** argv) {
    engine::platform::ignoreFileSizeLimitSignal();
    return runner::runProgram(argc, argv);
}
