// SDL backend of the desktop platform: window events translated into engine events, and time.
// One touch at a time: the left mouse button, or the first finger down.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine::platform {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
constexpr int kBackKeyCode = 6;
// SDL keycodes of other keys are shifted so none of them can be taken for the back key.
constexpr int kOtherKeyOffset = 1000;
constexpr const char* kInvisibleVideoDrivers[] = {"offscreen", "dummy"};

struct InputState {
    bool initialised = false;
    bool mousePressed = false;
    bool fingerActive = false;
    SDL_FingerID finger = 0;
    bool inBackground = false;
};
InputState g_state;

int engineKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
        case SDLK_BACKSPACE:
            return kBackKeyCode;
        default:
            return static_cast<int>(key) + kOtherKeyOffset;
    }
}

// Finger coordinates are 0..1 of the window; the engine wants window pixels.
void fingerToWindow(const SDL_TouchFingerEvent& finger, Event& event) {
    SDL_Window* window = SDL_GetWindowFromID(finger.windowID);
    if (!window) window = SDL_GetKeyboardFocus();
    int width = 0, height = 0;
    if (window) SDL_GetWindowSize(window, &width, &height);
    event.x = finger.x * static_cast<float>(width);
    event.y = finger.y * static_cast<float>(height);
}

bool setTouch(Event& event, Event::Type type, float x, float y) {
    event.type = type;
    event.x = x;
    event.y = y;
    return true;
}

bool setLifecycle(Event& event, bool background) {
    // Minimise/restore and the app notifications can both arrive for one change.
    if (g_state.inBackground == background) return false;
    g_state.inBackground = background;
    event.type = background ? Event::Type::Background : Event::Type::Foreground;
    return true;
}

// Fills `event` from `sdl` and returns true when the SDL event means something to the engine.
bool translate(const SDL_Event& sdl, Event& event) {
    event = Event{};
    switch (sdl.type) {
        case SDL_QUIT:
            event.type = Event::Type::Quit;
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // Touches already arrive as finger events; SDL's mouse copies of them are skipped.
            if (sdl.button.which == SDL_TOUCH_MOUSEID || sdl.button.button != SDL_BUTTON_LEFT) return false;
            if (g_state.fingerActive) return false;
            g_state.mousePressed = true;
            return setTouch(event, Event::Type::TouchDown, sdl.button.x, sdl.button.y);
        case SDL_MOUSEMOTION:
            if (sdl.motion.which == SDL_TOUCH_MOUSEID || !g_state.mousePressed) return false;
            return setTouch(event, Event::Type::TouchMove, sdl.motion.x, sdl.motion.y);
        case SDL_MOUSEBUTTONUP:
            if (sdl.button.which == SDL_TOUCH_MOUSEID || sdl.button.button != SDL_BUTTON_LEFT) return false;
            if (!g_state.mousePressed) return false;
            g_state.mousePressed = false;
            return setTouch(event, Event::Type::TouchUp, sdl.button.x, sdl.button.y);
        case SDL_FINGERDOWN:
            if (g_state.fingerActive || g_state.mousePressed) return false;
            g_state.fingerActive = true;
            g_state.finger = sdl.tfinger.fingerId;
            event.type = Event::Type::TouchDown;
            fingerToWindow(sdl.tfinger, event);
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!g_state.fingerActive || sdl.tfinger.fingerId != g_state.finger) return false;
            if (sdl.type == SDL_FINGERUP) {
                g_state.fingerActive = false;
                event.type = Event::Type::TouchUp;
            } else {
                event.type = Event::Type::TouchMove;
            }
            fingerToWindow(sdl.tfinger, event);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (sdl.key.repeat) return false;  // a held key is one press
            event.type = sdl.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
            event.keyCode = engineKeyCode(sdl.key.keysym.sym);
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            return setLifecycle(event, true);
        case SDL_APP_DIDENTERFOREGROUND:
            return setLifecycle(event, false);
        case SDL_WINDOWEVENT:
            if (sdl.window.event == SDL_WINDOWEVENT_MINIMIZED) return setLifecycle(event, true);
            if (sdl.window.event == SDL_WINDOWEVENT_RESTORED) return setLifecycle(event, false);
            return false;
        default:
            return false;
    }
}

// Without a display SDL falls back to its invisible drivers; a window there would show nothing,
// so they count only when SDL_VIDEODRIVER asks for them by name.
bool hasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    bool invisible = false;
    for (const char* name : kInvisibleVideoDrivers)
        invisible = invisible || SDL_strcasecmp(driver, name) == 0;
    if (!invisible) return true;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    return requested && SDL_strcasecmp(requested, driver) == 0;
}

}  // namespace

bool init() {
    if (g_state.initialised) return true;
    if (SDL_Init(kSubsystems) != 0) {
        logError("cannot start the desktop platform: %s", SDL_GetError());
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1 || !hasRealDisplay()) {
        logError("cannot start the desktop platform: no display available (SDL video driver %s)",
                 SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    g_state = InputState{};
    g_state.initialised = true;
    return true;
}

void shutdown() {
    if (!g_state.initialised) return;
    SDL_QuitSubSystem(kSubsystems);
    g_state = InputState{};
}

bool pollEvent(Event& event) {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        if (translate(sdl, event)) return true;
    }
    return false;
}

double nowSeconds() {
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
}

void sleepSeconds(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace engine::platform
