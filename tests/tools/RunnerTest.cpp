// The game program as scripts/play runs it: headless exit codes and the trace file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/EngineSession.h"

namespace {

struct ProgramRun {
    int exitCode;
    std::string stderrText, trace;
};

ProgramRun runProgram(const testing_support::TempDir& dir, const std::string& script) {
    std::string scriptPath = dir.str() + "/script.txt", tracePath = dir.str() + "/trace.txt",
                errPath = dir.str() + "/stderr.txt";
    std::ofstream(scriptPath) << script;
    std::string cmd = std::string(VELMORA_BINARY_DIR) + "/velmora --headless --script " + scriptPath +
                      " --trace " + tracePath + " --store " + dir.str() + "/store --assets " +
                      VELMORA_ASSET_DIR + " 2>" + errPath;
    int status = std::system(cmd.c_str());
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(errPath), slurp(tracePath)};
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

}  // namespace
