// Offscreen rendering of nodes and saving the result as an image file.
#include "engine/core/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageWriter.h"

namespace engine {
namespace {
constexpr int kBytesPerPixel = 4;  // a read-back holds four 8-bit channels per pixel
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new (std::nothrow) RenderTexture();
    if (!rt || !rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || width <= 0 || height <= 0) {
        logError("cannot create a %dx%d render texture", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    texture_ = view->renderer()->createTargetTexture(width, height);
    if (!texture_) return false;
    sprite_ = Sprite::createWithTexture(texture_);
    sprite_->setFlippedY(true);  // rows are stored bottom-up
    addChild(sprite_);
    return true;
}

void RenderTexture::begin() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !texture_) return;
    view->renderer()->setTarget(texture_.get());
    active_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (!active_) return;
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    Director::getInstance()->getOpenGLView()->renderer()->clear(
        Color4B{channel(r), channel(g), channel(b), channel(a)});
}

void RenderTexture::visitNode(Node* node) {
    if (!active_ || !node) return;
    // One pixel per design unit, bottom row first.
    DrawContext context{Director::getInstance()->getOpenGLView()->renderer(), AffineTransform{}};
    node->visit(context, AffineTransform{});
}

void RenderTexture::end() {
    if (!active_) return;
    Director::getInstance()->getOpenGLView()->renderer()->setTarget(nullptr);
    active_ = false;
}

render::TargetPixels& RenderTexture::freeReadBack() {
    // The writer lets go of a buffer on this thread, when its write has reported.
    if (!readBack_ || readBack_.use_count() > 1) readBack_ = std::make_shared<render::TargetPixels>();
    return *readBack_;
}

void RenderTexture::reserveReadBack() {
    // Written through once, so that its pages are mapped before a capture needs them.
    freeReadBack().bytes.assign(static_cast<size_t>(width_) * height_ * kBytesPerPixel, 0);
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat, SaveDone done) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !texture_) return false;
    if (!view->renderer()->readTargetPixels(texture_.get(), freeReadBack())) {
        logError("cannot read back the render texture for %s", fileName.c_str());
        return false;
    }
    // Stored bottom-up: the file is written upright. Every name is written as PNG.
    render::ImageWriter::instance().submit(
        readBack_, true, files::writablePath() + fileName,
        [fileName, done = std::move(done)](bool ok, const std::string& error) {
            if (ok)
                trace::event("saved", fileName);
            else
                logError("%s", error.c_str());
            if (done) done(ok);
        });
    return true;
}

void RenderTexture::visit(const DrawContext& context, const AffineTransform& parentToWorld,
                          bool parentVisible) {
    Node::visit(context, parentToWorld, parentVisible);
}

}  // namespace engine
