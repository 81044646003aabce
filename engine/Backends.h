// The one place where a run picks its backends: window or headless renderer, SDL or null audio,
// SQLite store, in-process host or real JNI for the Java bridge.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine::backends {

struct Selection {
    bool headless = false;
    int windowWidth = 576, windowHeight = 768;
    int headlessWidth = 768, headlessHeight = 1024;
};

// Records the choice for this run and installs the audio backend (null when headless or when no
// audio device opens).
void select(const Selection& selection);
const Selection& current();

// Called by GLView::create: the window renderer, or the headless surface.
std::unique_ptr<render::Renderer> createRenderer(const std::string& title,
                                                 const render::GLContextAttrs& attrs);

}  // namespace engine::backends
