// Sprites and the texture cache.
#include "engine/core/Sprite.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageHeader.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

render::TexturePtr TextureCache::addImage(const std::string& imageName) {
    auto it = entries_.find(imageName);
    if (it != entries_.end()) return it->second.texture;
    render::TexturePtr texture;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        logError("cannot load image %s: no view to create textures on", imageName.c_str());
    } else {
        std::string path = files::fullPathForFilename(imageName);
        if (!files::isFileExist(path))
            logError("cannot load image %s: file not found (%s)", imageName.c_str(), path.c_str());
        else if (render::imageFileSizeAllowed(path))  // a huge image is treated as a missing one
            texture = view->renderer()->loadTexture(path);
    }
    entries_[imageName] = Entry{texture};
    return texture;
}

void TextureCache::removeAll() {
    entries_.clear();
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& imageName) {
    Sprite* sprite = create();
    if (sprite) sprite->setDisplayImage(imageName);
    return sprite;
}

Sprite* Sprite::tryCreate(const std::string& imageName) {
    render::TexturePtr texture = TextureCache::getInstance().addImage(imageName);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(render::TexturePtr texture) {
    Sprite* sprite = create();
    if (sprite) sprite->setDisplayTexture(std::move(texture));
    return sprite;
}

void Sprite::setTexture(const std::string& imageName) {
    setTexture(TextureCache::getInstance().addImage(imageName));
}

void Sprite::setTexture(render::TexturePtr texture) {
    if (!texture_) {
        // A sprite without an image takes the whole new one.
        setDisplayTexture(std::move(texture));
        return;
    }
    texture_ = std::move(texture);
}

void Sprite::setDisplayImage(const std::string& imageName) {
    setDisplayTexture(TextureCache::getInstance().addImage(imageName));
}

void Sprite::setDisplayTexture(render::TexturePtr texture) {
    texture_ = std::move(texture);
    if (texture_)
        setTextureRect(
            Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())));
    else
        setTextureRect(Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(const DrawContext& context, const AffineTransform& nodeToWorld) {
    if (!texture_ || !context.renderer || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    AffineTransform toOutput = nodeToWorld.then(context.designToOutput);
    float w = contentSize_.width, h = contentSize_.height;
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    float u0 = textureRect_.getMinX() / tw, u1 = textureRect_.getMaxX() / tw;
    // Texture rows run top-down; node space runs bottom-up.
    float vTop = textureRect_.getMinY() / th, vBottom = textureRect_.getMaxY() / th;
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(vTop, vBottom);
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    if (opacityModifyRGB_) {
        c.r = static_cast<uint8_t>(c.r * opacity_ / 255);
        c.g = static_cast<uint8_t>(c.g * opacity_ / 255);
        c.b = static_cast<uint8_t>(c.b * opacity_ / 255);
    }
    render::Vertex v[4] = {
        {toOutput.apply({0, 0}), c, {u0, vBottom}},
        {toOutput.apply({w, 0}), c, {u1, vBottom}},
        {toOutput.apply({w, h}), c, {u1, vTop}},
        {toOutput.apply({0, h}), c, {u0, vTop}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    context.renderer->drawTriangles(texture_.get(), v, 4, indices, 6, render::BlendMode::Alpha);
}

}  // namespace engine
