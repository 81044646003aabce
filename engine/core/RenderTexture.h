// Offscreen render target of a given size in pixels. begin(), visitNode() for each node, end();
// saveToFile() writes into the writable folder (a ".png" name is always PNG, 8-bit RGBA, upright):
// the pixels are read back at once, the file is encoded and written on the background writer.
// The texture is stored bottom-up, so a sprite showing it is flipped vertically to look upright.
// A kept render texture reuses its target and its read-back buffer for every later capture.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Sprite.h"

namespace engine {

enum class ImageFormat { PNG, JPEG };

class RenderTexture : public Node {
  public:
    static RenderTexture* create(int width, int height);
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void visitNode(Node* node);
    void end();
    // Reads the texture back now (in the target's own layout, into the kept buffer unless a write
    // still holds it) and queues a whole-or-nothing write on the background writer; false with an
    // error when the read-back fails. When the write is done, at the start of a later frame (the
    // next one when headless), it traces "saved NAME" or an error line naming the file, then calls
    // `done` with the outcome. Any format code writes PNG.
    using SaveDone = std::function<void(bool ok)>;
    bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::PNG, SaveDone done = {});
    // Allocates the read-back buffer now, so that the first save costs what later ones do.
    void reserveReadBack();
    Sprite* getSprite() const { return sprite_; }
    const render::TexturePtr& getTexture() const { return texture_; }

    void visit(const DrawContext& context, const AffineTransform& parentToWorld, bool parentVisible) override;

  public:
    RenderTexture() = default;

  protected:
    bool initWithSize(int width, int height);
    // The kept read-back buffer, or a new one while a write still holds the kept one.
    render::TargetPixels& freeReadBack();
    render::TexturePtr texture_;
    Sprite* sprite_ = nullptr;
    int width_ = 0, height_ = 0;
    bool active_ = false;
    std::shared_ptr<render::TargetPixels> readBack_;  // shared with the write until it has reported
};

}  // namespace engine
