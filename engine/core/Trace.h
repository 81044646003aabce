// Event trace of a run: one line per event, "FRAME KIND DETAILS", FRAME counted from the start.
// Engine modules report through event(); a sink (file, test capture) receives the finished lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::trace {

using Sink = std::function<void(const std::string& line)>;

// Replaces the sink; an empty sink turns tracing off (the default). Safe from any thread; the sink
// runs under a lock, so it must not trace or set the sink itself.
void setSink(Sink sink);
bool enabled();

// Frame number that prefixes every line; the director advances it once per frame.
void setFrame(uint64_t frame);
uint64_t frame();

// Writes "FRAME kind details" (or "FRAME kind" when details is empty) to the sink.
void event(std::string_view kind, std::string_view details = {});

// Formats a float the way every trace line does (printf "%g").
std::string num(double value);

}  // namespace engine::trace
