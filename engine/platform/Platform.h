// Window events and time of the desktop platform. The SDL backend lives in sdl/; headless runs
// never poll it. Event coordinates are window pixels, origin top left.
#pragma once

namespace engine::platform {

struct Event {
    enum class Type { None, Quit, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Background, Foreground };
    Type type = Type::None;
    float x = 0, y = 0;  // window pixels
    int keyCode = 0;     // engine key code (6 = back)
};

// Initialises the platform's event and timer systems once; false with an error on failure.
bool init();
void shutdown();
// Next pending window event; false when none is queued.
bool pollEvent(Event& event);
// Monotonic seconds since an arbitrary start.
double nowSeconds();
void sleepSeconds(double seconds);

}  // namespace engine::platform
