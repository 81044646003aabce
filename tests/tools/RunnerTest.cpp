// The game program as scripts/play runs it: headless exit codes and the trace file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/EngineSession.h"

namespace {

struct ProgramRun {
    int exitCode;  // 124: still running when the time was up
    std::string stdoutText, stderrText, trace;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program with `arguments` (and the test's store and assets) under `environment` (words for
// env(1)), stopped after 20 s.
ProgramRun runVelmora(const testing_support::TempDir& dir, const std::string& arguments,
                      const std::string& environment = {}) {
    const std::string outPath = dir.str() + "/stdout.txt", errPath = dir.str() + "/stderr.txt";
    std::string cmd = "env " + environment + " timeout 20 " + std::string(VELMORA_BINARY_DIR) + "/velmora " +
                      arguments + " --store " + dir.str() + "/store --assets " + VELMORA_ASSET_DIR + " >" +
                      outPath + " 2>" + errPath;
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outPath), slurp(errPath), ""};
}

// Runs the program on `script` (written to a file unless `scriptPath` is given) with its trace in
// `tracePath` (default: a file in `dir`).
ProgramRun runProgram(const testing_support::TempDir& dir, const std::string& script,
                      std::string scriptPath = {}, std::string tracePath = {}) {
    if (scriptPath.empty()) {
        scriptPath = dir.str() + "/script.txt";
        std::ofstream(scriptPath) << script;
    }
    if (tracePath.empty()) tracePath = dir.str() + "/trace.txt";
    ProgramRun run = runVelmora(dir, "--headless --script " + scriptPath + " --trace " + tracePath);
    if (std::filesystem::is_regular_file(tracePath)) run.trace = slurp(tracePath);  // not /dev/full
    return run;
}

TEST(Program, MalformedScriptExitsTwoNamingFileAndLine) {
    testing_support::TempDir dir;
    ProgramRun run = runProgram(dir, "frames 1\ntap 10\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.stderrText.find("script.txt:2: 'tap' takes 2 operand(s), got 1"), std::string::npos)
        << run.stderrText;
}

TEST(Program, ScriptRunWritesTheTraceAndExitsZero) {
    testing_support::TempDir dir;
    ProgramRun run = runProgram(dir, "frames 2\nback\n");
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(run.trace.find("0 run Loading_Screen\n"), std::string::npos) << run.trace;
    EXPECT_NE(run.trace.find("2 > back\n"), std::string::npos) << run.trace;
    EXPECT_NE(run.trace.find("3 java extiDialog ()V\n"), std::string::npos) << run.trace;
}

TEST(Program, ScriptThatIsAFolderFailsLikeAMissingOne) {
    testing_support::TempDir dir;
    for (const std::string& script : {dir.str(), dir.str() + "/missing.txt"}) {
        ProgramRun run = runProgram(dir, "", script);
        EXPECT_EQ(run.exitCode, 2) << script;
        EXPECT_NE(run.stderrText.find(script + ": cannot read the script"), std::string::npos)
            << run.stderrText;
    }
}

TEST(Program, TraceThatCannotBeWrittenFailsTheRun) {
    testing_support::TempDir dir;
    // Enough frames that the trace outgrows any stream buffer before the end.
    ProgramRun run = runProgram(dir, "wait 3\nback\n", {}, "/dev/full");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.stderrText.find("/dev/full: cannot write the trace"), std::string::npos) << run.stderrText;
}

// The usage goes to stdout for -h and --help (no display needed) and to stderr, after the problem,
// for an unknown option.
TEST(Program, HelpPrintsTheUsageAndAnUnknownOptionPrintsItAsAnError) {
    testing_support::TempDir dir;
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY";
    ProgramRun help = runVelmora(dir, "--help", noDisplay);
    EXPECT_EQ(help.exitCode, 0) << help.stderrText;
    EXPECT_EQ(help.stdoutText.rfind("usage: scripts/play [options]\n", 0), 0u) << help.stdoutText;
    EXPECT_EQ(runVelmora(dir, "-h", noDisplay).stdoutText, help.stdoutText);
    ProgramRun unknown = runVelmora(dir, "--fullscreen", noDisplay);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.stdoutText.empty());
    EXPECT_EQ(unknown.stderrText, "velmora: unknown option '--fullscreen'\n\n" + help.stdoutText);
}

// A headless run without --trace (one that only takes screenshots) runs and writes no trace.
TEST(Program, HeadlessRunWithoutATraceWritesNone) {
    testing_support::TempDir dir;
    const std::string script = dir.str() + "/shots.txt", shot = dir.str() + "/menu.png";
    std::ofstream(script) << "wait 1\nscreenshot " << shot << "\n";
    ProgramRun run = runVelmora(dir, "--headless --script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"menu.png", "shots.txt", "stderr.txt", "stdout.txt", "store"}));
}

// A window run with no display to show it on (a stale DISPLAY, no Wayland) says so and exits 1 at
// once instead of running on with no window.
TEST(Program, WindowRunWithoutADisplayExitsOne) {
    int display = 99;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display))) ++display;
    testing_support::TempDir dir;
    ProgramRun run =
        runVelmora(dir, "", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:" + std::to_string(display));
    EXPECT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("cannot start the desktop platform: no display available"),
              std::string::npos)
        << run.stderrText;
}

}  // namespace
