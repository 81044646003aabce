// Per-node scheduled callbacks, advanced once per frame after the actions.
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {
namespace {
// Virtual frames of 1/60 s add up to a delay only within float rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Keeps a flat list of timers found by node and key, and runs those that are due from update(), in
// the order they were added. While update() is looping, removal only marks a timer, because
// erasing would shift the entries under the index; marked ones are erased after the loop. find()
// skips marked timers, so a callback can unschedule its key and schedule it anew.
Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
    for (Timer& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    for (const Timer& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback callback, float interval, float delay,
                         bool repeatOnce) {
    // The callback, delay and one-shot flag passed for a pending key are dropped.
    if (Timer* existing = find(target, key)) {
        // A pending callback keeps its delay; only the interval changes.
        existing->interval = interval;
        return;
    }
    timers_.push_back(
        Timer{target, key, std::move(callback), interval, delay, repeatOnce, false, 0.0, frame_, false});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->removed = true;
    if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.removed; });
}

void Scheduler::unscheduleAll(Node* target) {
    for (Timer& t : timers_)
        if (t.target == target) t.removed = true;
    if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.removed; });
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::update(float dt, uint64_t frame) {
    frame_ = frame;
    updating_ = true;
    for (size_t i = 0; i < timers_.size(); ++i) {
        // A timer added by a callback during this loop carries the current frame number, so it
        // waits for the next frame.
        if (timers_[i].removed || timers_[i].addedFrame >= frame) continue;
        if (!timers_[i].target->isRunning()) continue;
        Timer& t = timers_[i];
        t.elapsed += dt;
        double due = t.fired ? t.interval : t.delay;
        if (t.elapsed + kTimeEpsilon < due) continue;
        // The first run carries its overshoot into the interval: delay 1.0 reached at 1.05 leaves
        // 0.05. Later runs restart from 0.
        t.elapsed = t.fired ? 0.0 : t.elapsed - t.delay;
        // The epsilon can let a timer fire just before its delay is up.
        if (!t.fired && t.elapsed < 0) t.elapsed = 0;
        t.fired = true;
        // Marked before the callback runs, so a one-shot can schedule its own key again.
        if (t.once) t.removed = true;
        Callback callback = t.callback;  // the vector may grow while it runs
        callback(dt);
    }
    updating_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    frame_ = frame;
}

}  // namespace engine
