// Log lines to the trace and, on request, to stderr.
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/Trace.h"

namespace engine {
namespace {
bool g_toStderr = false;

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

void emit(LogPriority priority, const char* tag, const char* format, va_list args) {
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, format, args);
    trace::event("log", buf);
    if (g_toStderr) std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag, buf);
}
}  // namespace

void setLogToStderr(bool on) {
    g_toStderr = on;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogPriority::Debug, "engine", format, args);
    va_end(args);
}

void logWithTag(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(priority, tag, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    char buf[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    trace::event("error", buf);
    std::fprintf(stderr, "E/engine: %s\n", buf);
}

}  // namespace engine
