// Backend choice of a run (see Backends.h).
#include "engine/Backends.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace engine::backends {
namespace {
// Keeps the run's choice between window and headless, which select stores and createRenderer reads
// later, so select has to come first; before it, Selection's defaults apply.
Selection g_selection;
}

void select(const Selection& selection) {
    g_selection = selection;
    std::unique_ptr<AudioBackend> audio;
    if (!selection.headless) audio = createSdlAudioBackend();
    // Reached with null both in a headless run, which never tries SDL, and when SDL gives no
    // backend.
    if (!audio) audio = createNullAudioBackend();
    SimpleAudio::getInstance().setBackend(std::move(audio));
}

const Selection& current() {
    return g_selection;
}

std::unique_ptr<render::Renderer> createRenderer(const std::string& title,
                                                 const render::GLContextAttrs& attrs) {
    if (g_selection.headless)
        return render::createHeadlessRenderer(g_selection.headlessWidth, g_selection.headlessHeight);
    render::WindowConfig config;
    config.title = title;
    config.width = g_selection.windowWidth;
    config.height = g_selection.windowHeight;
    config.glAttrs = attrs;
    auto renderer = render::createWindowRenderer(config);
    // Failing to open a window doesn't end the run. The fallback takes the headless size, not the
    // window's, and g_selection.headless stays false, so current() doesn't reveal the switch.
    if (!renderer) {
        logError("no window could be opened; running on an offscreen surface");
        renderer = render::createHeadlessRenderer(g_selection.headlessWidth, g_selection.headlessHeight);
    }
    return renderer;
}

}  // namespace engine::backends
