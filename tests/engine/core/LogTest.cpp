// The log on stderr (--log): runs of repeated lines, and repeating cycles of a few lines such as the
// per-frame lines of a screen polling its view scale, are shown once and then counted; the trace
// keeps every line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

std::string logged(const std::vector<std::string>& lines, size_t* traced = nullptr) {
    size_t count = 0;
    trace::setSink([&count](const std::string&) { ++count; });
    setLogToStderr(true);
    ::testing::internal::CaptureStderr();
    for (const std::string& line : lines) log("%s", line.c_str());
    flushLog();
    std::string err = ::testing::internal::GetCapturedStderr();
    setLogToStderr(false);
    trace::setSink(nullptr);
    if (traced) *traced = count;
    return err;
}

TEST(LogTest, RepeatedLinesAndCyclesAreCountedOnStderr) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string expected;
    };
    std::vector<std::string> polling;
    for (int i = 0; i < 50; ++i)
        polling.insert(polling.end(), {"Get Scale Height 1.0", "continues call= 1.0"});
    polling.push_back("Get Scale Height 1.0");  // a repetition cut short is shown
    polling.push_back("done");
    const Case cases[] = {
        {"distinct lines", {"a", "b", "a"}, "D/engine: a\nD/engine: b\nD/engine: a\n"},
        {"one line repeated",
         {"x", "x", "x", "x", "y"},
         "D/engine: x\n\u2026 repeated 3 times\nD/engine: y\n"},
        {"repeated up to the end", {"x", "x"}, "D/engine: x\n\u2026 repeated 1 times\n"},
        {"a two-line cycle", polling,
         "D/engine: Get Scale Height 1.0\nD/engine: continues call= 1.0\nD/engine: Get Scale Height 1.0\n"
         "D/engine: continues call= 1.0\n\u2026 last 2 lines repeated 48 times\nD/engine: Get Scale Height "
         "1.0\n"
         "D/engine: done\n"},
    };
    for (const Case& c : cases) {
        size_t traced = 0;
        EXPECT_EQ(logged(c.lines, &traced), c.expected) << c.name;
        EXPECT_EQ(traced, c.lines.size()) << c.name;
    }
}

// A failure that recurs on every use is written once per run, trace and stderr alike; the repeats
// are counted on stderr when the run ends, and the next run reports the failure again.
TEST(LogTest, AFailureReportedOnceIsWrittenOncePerRunAndItsRepeatsCounted) {
    std::vector<std::string> traced;
    trace::setSink([&traced](const std::string& line) { traced.push_back(line.substr(line.find(' ') + 1)); });
    endErrorRun();
    ::testing::internal::CaptureStderr();
    for (int use = 0; use < 5; ++use) {
        logErrorOnce("sound a", "cannot open sound %s", "a.mp3");
        logErrorOnce("sound b", "cannot open sound %s", "b.mp3");
    }
    logErrorOnce("sound a", "the first line of a failure is the one written: %d", 2);
    endErrorRun();
    logErrorOnce("sound a", "cannot open sound %s", "a.mp3");
    endErrorRun();
    flushLog();
    const std::string err = ::testing::internal::GetCapturedStderr();
    trace::setSink(nullptr);
    EXPECT_EQ(traced,
              (std::vector<std::string>{"error cannot open sound a.mp3", "error cannot open sound b.mp3",
                                        "error cannot open sound a.mp3"}));
    EXPECT_EQ(err,
              "E/engine: cannot open sound a.mp3\nE/engine: cannot open sound b.mp3\n"
              "E/engine: cannot open sound a.mp3 (5 more times)\nE/engine: cannot open sound b.mp3 (4 more "
              "times)\nE/engine: cannot open sound a.mp3\n");
}

}  // namespace
}  // namespace engine
