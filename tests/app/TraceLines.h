// Test helper: collects the trace while it lives and answers questions about the collected lines
// (frame number split off).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Trace.h"

class TraceLines {
  public:
    struct Line {
        uint64_t frame;
        std::string event;  // "KIND DETAILS"
    };

    TraceLines() {
        engine::trace::setSink([this](const std::string& line) {
            size_t space = line.find(' ');
            lines_.push_back({std::stoull(line.substr(0, space)), line.substr(space + 1)});
        });
    }
    ~TraceLines() { engine::trace::setSink({}); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // Events of one kind ("log", "java", ...), details only, in order.
    std::vector<std::string> of(const std::string& kind) const {
        std::vector<std::string> result;
        std::string prefix = kind + ' ';
        for (const Line& line : lines_) {
            if (line.event.rfind(prefix, 0) == 0) result.push_back(line.event.substr(prefix.size()));
        }
        return result;
    }
    std::vector<std::string> events() const {
        std::vector<std::string> result;
        for (const Line& line : lines_) result.push_back(line.event);
        return result;
    }
    size_t count(const std::string& event) const {
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const Line& line) { return line.event == event; });
    }

  private:
    std::vector<Line> lines_;
};
