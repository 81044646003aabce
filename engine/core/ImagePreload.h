// Images readied before they are first shown: decoded into the texture cache and made ready to
// draw, so that the frame that first shows them costs no more than later ones. Quiet: a missing
// file is skipped without a word, and its first real use reports it as it would have anyway.
#pragma once

#include <string>

namespace engine {

class Node;

// True when the image is in the texture cache and ready to draw.
bool preloadImage(const std::string& imageName);
// Readies the texture of every sprite below `root` (itself included) to draw.
void prepareTexturesBelow(const Node* root);

}  // namespace engine
