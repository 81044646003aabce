// printf-style log of the engine and the game: one line per call, kept with an Android-style
// priority and tag. Lines go to the trace as "log TEXT" and, when enabled, to stderr.
#pragma once

#include <string>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// The game's log function: priority debug, tag "engine".
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line with an explicit priority and tag (the native init hook logs under "main").
void logWithTag(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Engine-side problems (a missing or broken file, a corrupt store): always on stderr,
// and in the trace as "error TEXT".
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a failure that would recur on every use (a missing sound, a broken particle file, a
// Java method that throws every frame): only the first occurrence of `failure` in a run is written;
// later ones are counted, and the counts are written on stderr when the run ends.
void logErrorOnce(const std::string& failure, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends the run's record of failures reported once: writes on stderr how often each one recurred,
// then forgets them, so the next run reports them afresh (the director's reset calls it).
void endErrorRun();

// A line for the device log only (stderr under --log), for events the trace already records in a
// form of its own.
void logUntraced(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Off by default; the desktop's --log switches it on. On stderr a run of identical lines (or of a
// repeating cycle of up to four lines) is shown once, then "… repeated N times".
void setLogToStderr(bool on);
bool isLogToStderr();
// Writes the summary of a run of repeated lines still held back (also done at exit).
void flushLog();

}  // namespace engine
