// Log lines to the trace and, on request, to stderr. On stderr a run of repeated lines (one line, or
// a cycle of up to four, such as the per-frame lines of a screen polling its view scale) is shown
// once and then summed up in one line when something else is written or the process ends.
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Trace.h"

namespace engine {
namespace {
bool g_toStderr = false;
constexpr size_t kLongestCycle = 4;

char priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose:
            return 'V';
        case LogPriority::Debug:
            return 'D';
        case LogPriority::Info:
            return 'I';
        case LogPriority::Warn:
            return 'W';
        case LogPriority::Error:
            return 'E';
    }
    return 'D';
}

class StderrLines {
  public:
    void write(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!cycle_.empty()) {
            if (line == cycle_[position_]) {
                if (++position_ == cycle_.size()) {
                    position_ = 0;
                    ++repeats_;
                }
                return;
            }
            endCycle();
        }
        if (!shown_.empty() && shown_.back() == line) {
            startCycle(1);
            position_ = 0;
            repeats_ = 1;
            return;
        }
        print(line);
        // A cycle of two or more lines is recognised once it has been shown twice in a row.
        for (size_t length = 2; length <= kLongestCycle && 2 * length <= shown_.size(); ++length) {
            if (std::equal(shown_.end() - length, shown_.end(), shown_.end() - 2 * length)) {
                startCycle(length);
                break;
            }
        }
    }

    void finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!cycle_.empty()) endCycle();
        std::fflush(stderr);
    }

  private:
    void print(const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        shown_.push_back(line);
        if (shown_.size() > 2 * kLongestCycle) shown_.pop_front();
    }

    void startCycle(size_t length) {
        cycle_.assign(shown_.end() - static_cast<long>(length), shown_.end());
        position_ = 0;
        repeats_ = 0;
    }

    // Sums the cycle up, then shows the part of an unfinished repetition that was held back.
    void endCycle() {
        if (repeats_ > 0) {
            if (cycle_.size() == 1)
                std::fprintf(stderr, "\u2026 repeated %ld times\n", repeats_);
            else
                std::fprintf(stderr, "\u2026 last %zu lines repeated %ld times\n", cycle_.size(), repeats_);
        }
        std::vector<std::string> held(cycle_.begin(), cycle_.begin() + static_cast<long>(position_));
        cycle_.clear();
        shown_.clear();
        for (const std::string& line : held) print(line);
    }

    std::mutex mutex_;
    std::deque<std::string> shown_;   // the last lines printed
    std::vector<std::string> cycle_;  // lines being repeated, empty when none
    size_t position_ = 0;             // next expected line of the cycle
    long repeats_ = 0;                // whole repetitions held back
};

StderrLines& stderrLines() {
    static StderrLines* lines = [] {
        auto* made = new StderrLines();
        std::atexit([] { stderrLines().finish(); });
        return made;
    }();
    return *lines;
}

std::string deviceLine(LogPriority priority, const char* tag, const char* text) {
    std::string line(1, priorityLetter(priority));
    line += '/';
    line += tag;
    line += ": ";
    line += text;
    return line;
}

// Failures reported once in this run: the line written for each and how often it recurred since.
class OnceErrors {
  public:
    struct Record {
        std::string line;
        long repeats = 0;
    };
    // True when `failure` is new in this run (`line` is then kept for the summary).
    bool firstTime(const std::string& failure, const char* line) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto [it, inserted] = records_.try_emplace(failure, Record{line});
        if (!inserted) ++it->second.repeats;
        return inserted;
    }
    std::map<std::string, Record> takeAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(records_, {});
    }

  private:
    std::mutex mutex_;
    std::map<std::string, Record> records_;
};

OnceErrors& onceErrors() {
    static OnceErrors* errors = new OnceErrors();  // never destroyed: written to until exit
    return *errors;
}

void writeError(const char* text) {
    trace::event("error", text);
    stderrLines().write(deviceLine(LogPriority::Error, "engine", text));
}

void emit(LogPriority priority, const char* tag, const char* format, va_list args, bool traced) {
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, format, args);
    if (traced) trace::event("log", buf);
    if (g_toStderr) stderrLines().write(deviceLine(priority, tag, buf));
}
}  // namespace

void setLogToStderr(bool on) {
    if (g_toStderr && !on) stderrLines().finish();
    g_toStderr = on;
}

bool isLogToStderr() {
    return g_toStderr;
}

void flushLog() {
    stderrLines().finish();
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogPriority::Debug, "engine", format, args, true);
    va_end(args);
}

void logWithTag(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(priority, tag, format, args, true);
    va_end(args);
}

void logUntraced(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(priority, tag, format, args, false);
    va_end(args);
}

void logError(const char* format, ...) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    writeError(buf);
}

void logErrorOnce(const std::string& failure, const char* format, ...) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (onceErrors().firstTime(failure, buf)) writeError(buf);
}

void endErrorRun() {
    for (const auto& [failure, record] : onceErrors().takeAll()) {
        if (record.repeats == 0) continue;
        stderrLines().write(deviceLine(LogPriority::Error, "engine", record.line.c_str()) + " (" +
                            std::to_string(record.repeats) + " more times)");
    }
}

}  // namespace engine
