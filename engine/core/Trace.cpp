// Trace sink and line formatting. The sink is guarded: a host thread may replace it while the engine
// thread writes, and lines from two threads never interleave.
#include "engine/core/Trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine::trace {
namespace {
std::mutex g_sinkMutex;
Sink g_sink;  // guarded by g_sinkMutex
std::atomic<bool> g_enabled{false};
std::atomic<uint64_t> g_frame{0};
}  // namespace

void setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
    g_enabled = static_cast<bool>(g_sink);
}
bool enabled() {
    return g_enabled;
}
void setFrame(uint64_t f) {
    g_frame = f;
}
uint64_t frame() {
    return g_frame;
}

void event(std::string_view kind, std::string_view details) {
    if (!g_enabled) return;
    std::string line = std::to_string(g_frame.load());
    line += ' ';
    line += kind;
    if (!details.empty()) {
        line += ' ';
        line += details;
    }
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) g_sink(line);
}

std::string num(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

}  // namespace engine::trace
