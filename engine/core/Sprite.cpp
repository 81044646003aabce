// Sprites and the texture cache.
#include "engine/core/Sprite.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageHeader.h"

namespace engine {

// Loads textures once per name and draws sprites as textured quads. The cache remembers loaded and
// failed names, and addImage() hands out a checkerboard in place of an image that failed. A sprite
// keeps a texture, the rectangle of it to show and a content size: setDisplayTexture() resets all
// three, while draw() maps the rectangle onto the content size.
TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

render::TexturePtr TextureCache::tryAddImage(const std::string& imageName) {
    // Keyed by the name as passed, not by the resolved path.
    if (auto it = textures_.find(imageName); it != textures_.end()) return it->second;
    // A failed name is not tried again until removeAll(), which also keeps its error from being
    // logged on every request.
    if (failed_.count(imageName)) return nullptr;
    render::TexturePtr texture;
    GLView* view = Director::getInstance()->getOpenGLView();
    std::string path = files::fullPathForFilename(imageName);
    if (!view)  // remembered as failed too: setting a view empties the cache, and it is tried then
        logError("cannot load image %s: no view to create textures on", imageName.c_str());
    else if (!files::isFileExist(path))
        logError("cannot load image %s: file not found (%s)", imageName.c_str(), path.c_str());
    else if (render::imageFileSizeAllowed(path))  // a huge image is treated as a missing one
        texture = view->renderer()->loadTexture(path);
    if (!texture) {
        failed_.insert(imageName);
        return nullptr;
    }
    textures_.emplace(imageName, texture);
    return texture;
}

render::TexturePtr TextureCache::addImage(const std::string& imageName) {
    render::TexturePtr texture = tryAddImage(imageName);
    if (texture || !failed_.count(imageName)) return texture;
    return standIn();
}

render::TexturePtr TextureCache::standIn() {
    // Held outside textures_, so removeUnusedTextures() does not drop it.
    if (standIn_) return standIn_;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return nullptr;
    constexpr uint8_t kMagenta[] = {255, 0, 255, 255};
    constexpr uint8_t kBlack[] = {0, 0, 0, 255};
    render::Image image{kStandInSide, kStandInSide, {}};
    image.rgba.reserve(static_cast<size_t>(kStandInSide) * kStandInSide * 4);
    for (int y = 0; y < kStandInSide; ++y)
        for (int x = 0; x < kStandInSide; ++x) {
            // Squares whose column and row numbers add up to an even number are magenta, starting
            // with the first.
            const uint8_t* pixel = (x / kStandInSquare + y / kStandInSquare) % 2 ? kBlack : kMagenta;
            image.rgba.insert(image.rgba.end(), pixel, pixel + 4);
        }
    standIn_ = view->renderer()->createTextureFromImage(image);
    return standIn_;
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means that only the cache still holds the texture.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

// Sprites keep the textures they already hold; later requests load afresh, names that failed
// before included.
void TextureCache::removeAll() {
    textures_.clear();
    failed_.clear();
    standIn_.reset();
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
    render::TexturePtr texture = TextureCache::getInstance().tryAddImage(imageName);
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
    // The rectangle and content size stay as they were: a sprite made from a 64 x 64 image and
    // given a 128 x 128 one shows its top left quarter at the old size.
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

// Resets the content size to one unit per texture pixel, so a custom size must be set afterwards.
void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(const DrawContext& context, const AffineTransform& nodeToWorld) {
    if (!texture_ || !context.renderer || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    AffineTransform toOutput = nodeToWorld.then(context.designToOutput);
    float w = contentSize_.width, h = contentSize_.height;
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    // Texture coordinates are fractions of the whole texture: a rectangle from x 64 to 96 in one
    // 256 wide gives 0.25 to 0.375.
    float u0 = textureRect_.getMinX() / tw, u1 = textureRect_.getMaxX() / tw;
    // Texture rows run top-down; node space runs bottom-up.
    float vTop = textureRect_.getMinY() / th, vBottom = textureRect_.getMaxY() / th;
    if (TextureCache::getInstance().isStandIn(texture_.get())) {
        // Given in place of an image whose rectangle it does not have: the whole stand-in covers it.
        u0 = vTop = 0;
        u1 = vBottom = 1;
    }
    // Flipping swaps texture coordinates only, so the quad and its anchor stay in place.
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(vTop, vBottom);
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    if (opacityModifyRGB_) {
        // The product is computed as int, so it does not overflow a byte: 200 at opacity 128 gives
        // 25600 / 255, cut to 100.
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
    // Two triangles share the diagonal from bottom left to top right.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    context.renderer->drawTriangles(texture_.get(), v, 4, indices, 6, render::BlendMode::Alpha);
}

}  // namespace engine
