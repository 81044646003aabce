// Preloading images into the texture cache and onto the renderer.
#include "engine/core/ImagePreload.h"

#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Both entry points ask the director's view for its renderer and do nothing when there is none, so
// a call without a view is harmless. One loads a single image through the texture cache; the other
// walks a node tree, parent before children, and hands the texture of each sprite that has one to
// the renderer.
render::Renderer* currentRenderer() {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->renderer() : nullptr;
}

void prepareBelow(const Node* node, render::Renderer& renderer) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(node); sprite && sprite->hasTexture())
        renderer.prepareTexture(sprite->getTexture().get());
    for (const Node* child : node->getChildren()) prepareBelow(child, renderer);
}

}  // namespace

render::TexturePtr preloadImage(const std::string& imageName) {
    render::Renderer* renderer = currentRenderer();
    // The existence test comes before the cache is asked, so a missing file ends here with null.
    if (!renderer || !files::isFileExist(files::fullPathForFilename(imageName))) return nullptr;
    render::TexturePtr texture = TextureCache::getInstance().addImage(imageName);
    if (texture) renderer->prepareTexture(texture.get());
    return texture;
}

void prepareTexturesBelow(const Node* root) {
    if (render::Renderer* renderer = currentRenderer(); renderer && root) prepareBelow(root, *renderer);
}

}  // namespace engine
