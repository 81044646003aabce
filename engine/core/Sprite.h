// Sprites: a textured quad the size of its texture rectangle. Textures come from the texture cache
// by bare asset name. A sprite whose image cannot be loaded is empty (size 0, draws nothing) and
// an error names the file; tryCreate() yields null instead, for callers that leave such nodes out.
#pragma once

#include <string>
#include <unordered_map>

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

// Shared textures by asset name; a name that failed once is not retried in the same run.
class TextureCache {
  public:
    static TextureCache& getInstance();
    render::TexturePtr addImage(const std::string& imageName);
    void removeAll();

  private:
    struct Entry {
        render::TexturePtr texture;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
