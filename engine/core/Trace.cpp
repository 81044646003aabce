// Trace sink and line formatting.
#include "engine/core/Trace.h"

#include <cstdio>

namespace engine::trace {
namespace {
Sink g_sink;
uint64_t g_frame = 0;
}  // namespace

void setSink(Sink sink) {
    g_sink = std::move(sink);
}
bool enabled() {
    return static_cast<bool>(g_sink);
}
void setFrame(uint64_t f) {
    g_frame = f;
}
uint64_t frame() {
    return g_frame;
}

void event(std::string_view kind, std::string_view details) {
    if (!g_sink) return;
    std::string line = std::to_string(g_frame);
    line += ' ';
    line += kind;
    if (!details.empty()) {
        line += ' ';
        line += details;
    }
    g_sink(line);
}

std::string num(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

}  // namespace engine::trace
