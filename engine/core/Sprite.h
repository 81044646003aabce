// Sprites: a textured quad the size of its texture rectangle. Textures come from the texture cache
// by bare asset name. A sprite whose image cannot be loaded shows the cache's stand-in (a 64 x 64
// checkerboard, so it can still be seen, touched and dragged) and an error names the file;
// tryCreate() yields null instead, for callers that leave such nodes out.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite : public Node {
  public:
    static Sprite* create(const std::string& imageName);
    static Sprite* tryCreate(const std::string& imageName);
    static Sprite* createWithTexture(render::TexturePtr texture);
    static Sprite* create();  // empty sprite

    // New texture only: position, scale and texture rectangle stay as they are.
    void setTexture(const std::string& imageName);
    void setTexture(render::TexturePtr texture);
    // New texture with its full rectangle (the content size follows): what a frame animation shows.
    void setDisplayImage(const std::string& imageName);
    void setDisplayTexture(render::TexturePtr texture);
    const render::TexturePtr& getTexture() const { return texture_; }
    bool hasTexture() const { return texture_ != nullptr; }

    // Rectangle of the texture in pixels, origin top left; sets the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(const DrawContext& context, const AffineTransform& nodeToWorld) override;

    bool init() override;

  public:
    Sprite() = default;

  protected:
    render::TexturePtr texture_;
    Rect textureRect_;
    bool flippedX_ = false, flippedY_ = false;
};

// Shared textures by asset name (or path). A name that failed once (missing, unreadable, or refused
// for its size) is not retried in the same run, so its error line is written once. The cache holds
// one reference of each texture; nodes, actions and particle systems hold their own.
class TextureCache {
  public:
    // Side in pixels of the stand-in and of its squares.
    static constexpr int kStandInSide = 64;
    static constexpr int kStandInSquare = 8;

    static TextureCache& getInstance();
    // The image's texture, loaded on first use; the stand-in for an image that cannot be had (null
    // only when there is no view to make textures on).
    render::TexturePtr addImage(const std::string& imageName);
    // The same, but null instead of the stand-in.
    render::TexturePtr tryAddImage(const std::string& imageName);
    // The texture drawn in place of a missing or broken image: a magenta and black checkerboard,
    // made on first use and shared until removeAll().
    render::TexturePtr standIn();
    bool isStandIn(const render::Texture* texture) const { return texture && texture == standIn_.get(); }
    // Drops every texture that nothing but the cache holds (the director calls it once the scene it
    // replaced is gone); a name dropped here is simply loaded again on its next use.
    void removeUnusedTextures();
    // Forgets everything, failures and stand-in included (a new view or asset folder).
    void removeAll();

  private:
    std::unordered_map<std::string, render::TexturePtr> textures_;
    std::unordered_set<std::string> failed_;
    render::TexturePtr standIn_;
};

}  // namespace engine
