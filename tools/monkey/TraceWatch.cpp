// Trace checks of the random player (see TraceWatch.h).
#include "tools/monkey/TraceWatch.h"

#include <cstdio>
#include <cstdlib>

namespace monkey {

TraceWatch::TraceWatch(double frameSeconds, std::vector<std::string> expectedErrors)
    : frameSeconds_(frameSeconds), expectedErrors_(std::move(expectedErrors)) {}

void TraceWatch::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

void TraceWatch::onLine(const std::string& line) {
    // "120 error no frame progress" splits into frame 120, kind "error" and details "no frame
    // progress". A line without a space is ignored; one with no second space has empty details.
    const size_t kindStart = line.find(' ');
    if (kindStart == std::string::npos) return;
    const size_t kindEnd = line.find(' ', kindStart + 1);
    const std::string kind = line.substr(
        kindStart + 1, kindEnd == std::string::npos ? std::string::npos : kindEnd - kindStart - 1);
    const std::string details = kindEnd == std::string::npos ? "" : line.substr(kindEnd + 1);
    const uint64_t frame = std::strtoull(line.c_str(), nullptr, 10);
    if (kind == "run" || kind == "scene") {
        // Only the first word of the details names the screen, and the set keeps repeats out.
        screens_.insert(details.substr(0, details.find(' ')));
    } else if (kind == "error") {
        bool expected = false;
        for (const std::string& allowed : expectedErrors_)
            expected = expected || details.find(allowed) != std::string::npos;
        if (!expected) fail("unexpected error line: " + line);
    } else if (kind == "input") {
        // A repeated "off" is ignored, so the time is counted from the first one.
        if (details == "off" && inputOn_) {
            inputOn_ = false;
            offFrame_ = lastLockFrame_ = frame;
        } else if (details == "on") {
            inputOn_ = true;
        }
    } else if (kind == "java" && details.find("Video") != std::string::npos) {
        ++videoRequests_;
    }
}

void TraceWatch::onFrame(uint64_t frame, bool lockLive) {
    // The frame check also keeps the unsigned subtraction below from wrapping around.
    if (inputOn_ || frame < offFrame_) return;
    // While a lock may still hold, the reference frame moves along and `stuck` stays 0. With no
    // live lock it stops 3 s after input went off, so the failure comes just past 5 s.
    if (lockLive || (frame - offFrame_) * frameSeconds_ <= kLongestHiddenLockSeconds) lastLockFrame_ = frame;
    const double stuck = (frame - lastLockFrame_) * frameSeconds_;
    if (stuck > kInputGraceSeconds) {
        char why[160];
        std::snprintf(why, sizeof why,
                      "input off since frame %llu, still off %.1f s after the last lock ended",
                      static_cast<unsigned long long>(offFrame_), stuck);
        fail(why);
    }
}

}  // namespace monkey
