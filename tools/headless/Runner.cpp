// runGame: the headless script run and the desktop window loop; runProgram: the command line in front
// of it (usage, bad options, notes).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/desktop/HostActivity.h"
#include "app/desktop/RunOptions.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/platform/Platform.h"
#include "tools/headless/GameSession.h"
#include "tools/headless/Script.h"

namespace runner {
namespace {
constexpr double kLongestFrame = 0.25;  // seconds; longer stalls are not replayed

// A trace stream that failed (disk full, a device that refuses writes) makes the run fail: a cut trace
// must not pass for a whole one.
bool traceWritten(std::ofstream& trace, const std::string& path) {
    trace.flush();
    if (trace) return true;
    std::fprintf(stderr, "%s: cannot write the trace: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

using TraceSink = std::function<void(const std::string&)>;

// Opens the run's trace file and a sink writing to it; without a path there is neither and the run
// writes no trace. False, said on stderr, when the file cannot be written.
bool openTrace(const std::string& path, bool flushEachLine, std::ofstream& file, TraceSink& sink) {
    if (path.empty()) return true;
    file.open(path, std::ios::trunc);
    if (!file) {
        std::fprintf(stderr, "%s: cannot write the trace\n", path.c_str());
        return false;
    }
    if (flushEachLine)
        sink = [&file](const std::string& line) { file << line << std::endl; };
    else
        sink = [&file](const std::string& line) { file << line << '\n'; };
    return true;
}

int runHeadless(const RunOptions& options) {
    std::error_code ec;
    // A folder opens as a stream on Linux and reads as nothing; it is no script.
    if (std::filesystem::is_directory(options.scriptPath, ec)) {
        std::fprintf(stderr, "%s: cannot read the script: it is a folder\n", options.scriptPath.c_str());
        return kExitBadInput;
    }
    std::ifstream in(options.scriptPath);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        std::fprintf(stderr, "%s: cannot read the script\n", options.scriptPath.c_str());
        return kExitBadInput;
    }
    std::vector<Command> commands;
    std::string error;
    if (!parseScript(text.str(), options.scriptPath, commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitBadInput;
    }
    std::ofstream trace;
    TraceSink sink;
    if (!openTrace(options.tracePath, /*flushEachLine=*/false, trace, sink)) return kExitBadInput;
    {
        GameSession session(options, sink);
        if (!session.launch()) return kExitCannotStart;
        session.runScript(commands, error);
    }
    if (trace.is_open() && !traceWritten(trace, options.tracePath)) return kExitBadInput;
    return kExitDone;
}

int runWindow(const RunOptions& options) {
    std::ofstream traceFile;
    TraceSink sink;
    // Flushed per line: a window run usually ends by being closed or killed.
    if (!openTrace(options.tracePath, /*flushEachLine=*/true, traceFile, sink)) return kExitBadInput;
    GameSession session(options, sink);
    if (!session.launch()) return kExitCannotStart;
    auto* director = engine::Director::getInstance();
    auto* app = engine::Application::getInstance();
    double last = engine::platform::nowSeconds();
    bool down = false;
    while (!quitRequested()) {
        engine::platform::Event e;
        bool quit = false;
        while (engine::platform::pollEvent(e)) {
            using T = engine::platform::Event::Type;
            if (e.type != T::Quit && hostTakesEvent(e)) continue;
            switch (e.type) {
                case T::Quit:
                    quit = true;
                    break;
                case T::TouchDown:
                    down = true;
                    director->queueTouch(engine::EventDispatcher::TouchPhase::Began, {e.x, e.y});
                    break;
                case T::TouchMove:
                    if (down) director->queueTouch(engine::EventDispatcher::TouchPhase::Moved, {e.x, e.y});
                    break;
                case T::TouchUp:
                    down = false;
                    director->queueTouch(engine::EventDispatcher::TouchPhase::Ended, {e.x, e.y});
                    break;
                case T::KeyDown:
                    director->queueKey(true, e.keyCode);
                    break;
                case T::KeyUp:
                    director->queueKey(false, e.keyCode);
                    break;
                case T::Background:
                    if (app) app->applicationDidEnterBackground();
                    break;
                case T::Foreground:
                    if (app) app->applicationWillEnterForeground();
                    break;
                case T::None:
                    break;
            }
        }
        if (quit) break;
        double now = engine::platform::nowSeconds();
        double dt = now - last;
        double interval = director->getAnimationInterval();
        if (dt < interval) {
            engine::platform::sleepSeconds(interval - dt);
            continue;
        }
        last = now;
        if (dt > kLongestFrame) dt = kLongestFrame;
        updateHost(static_cast<float>(dt));
        director->mainLoopStep(static_cast<float>(dt), true);
    }
    if (traceFile.is_open() && !traceWritten(traceFile, options.tracePath)) return kExitBadInput;
    return kExitDone;
}
}  // namespace

int runGame(const RunOptions& options) {
    return options.headless ? runHeadless(options) : runWindow(options);
}

int runProgram(int argc, char** argv) {
    RunOptions options;
    const ParseOutcome parsed = parseOptions(argc, argv, options);
    if (parsed.kind == ParseOutcome::Kind::Help) {
        std::fputs(usageText(scriptCommandSummary()).c_str(), stdout);
        return kExitDone;
    }
    if (parsed.kind == ParseOutcome::Kind::Bad) {
        std::fprintf(stderr, "velmora: %s\n\n%s", parsed.error.c_str(),
                     usageText(scriptCommandSummary()).c_str());
        return kExitBadInput;
    }
    for (const std::string& note : parsed.notes) std::fprintf(stderr, "velmora: %s\n", note.c_str());
    return runGame(options);
}

}  // namespace runner
