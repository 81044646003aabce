// Scheduled callbacks by (node, key). Callbacks of a node run only while it is running; a callback
// scheduled in frame N first runs in frame N + 1; a one-shot fires once its delay has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    // repeatOnce: fire once after `delay`, else every `interval` (0 = every frame) after `delay`.
    void schedule(Node* target, const std::string& key, Callback callback, float interval, float delay,
                  bool repeatOnce);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void update(float dt, uint64_t frame);
    void setCurrentFrame(uint64_t frame) { frame_ = frame; }

  private:
    struct Timer {
        Node* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        bool once;
        bool fired;  // the first run (after the delay) happened
        double elapsed;
        uint64_t addedFrame;
        bool removed;
    };
    Timer* find(const Node* target, const std::string& key);
    const Timer* find(const Node* target, const std::string& key) const;
    std::vector<Timer> timers_;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace engine
