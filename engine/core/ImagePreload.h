// Images readied before they are first shown: decoded into the texture cache and made ready to
// draw, so that the frame that first shows them costs no more than later ones. Quiet: a missing
// file is skipped without a word, and its first real use reports it as it would have anyway.
#pragma once

#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class Node;

// The image's texture, in the texture cache and ready to draw; null when it cannot be loaded. The
// cache lets go of textures nothing else holds when a scene is replaced, so a caller that wants the
// image to stay ready keeps the pointer.
render::TexturePtr preloadImage(const std::string& imageName);
// Readies the texture of every sprite below `root` (itself included) to draw.
void prepareTexturesBelow(const Node* root);

}  // namespace engine
