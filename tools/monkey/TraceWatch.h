// What the random player watches in the game's trace: the screens entered, `error` lines that are
// not on the expected list, and input that stays off too long after the last input lock ended.
// Fed one trace line at a time ("FRAME KIND DETAILS"); keeps only the first failure.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace monkey {

// Input may stay off this long after the last lock ended before it counts as stuck.
constexpr double kInputGraceSeconds = 2.0;
// A lock the player cannot see (one not ended by a pending re-enable callback) is taken to last at
// most this long from the moment input went off.
constexpr double kLongestHiddenLockSeconds = 3.0;

class TraceWatch {
  public:
    // `expectedErrors`: substrings of error lines that are part of normal play.
    TraceWatch(double frameSeconds, std::vector<std::string> expectedErrors);

    void onLine(const std::string& line);
    // Once per frame: `lockLive` when something that will turn input back on is still pending.
    void onFrame(uint64_t frame, bool lockLive);

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    bool inputOn() const { return inputOn_; }
    const std::set<std::string>& screens() const { return screens_; }
    uint64_t videoRequests() const { return videoRequests_; }

  private:
    void fail(const std::string& why);

    double frameSeconds_;
    std::vector<std::string> expectedErrors_;
    std::set<std::string> screens_;
    std::string failure_;
    bool inputOn_ = true;
    uint64_t offFrame_ = 0;
    uint64_t lastLockFrame_ = 0;
    uint64_t videoRequests_ = 0;
};

}  // namespace monkey
