// Director: the frame step, scene switching and transitions; and the view's design resolution.
#include "engine/core/Director.h"

#include "engine/Backends.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/Trace.h"
#include "engine/core/Transition.h"
#include "engine/render/ImageWriter.h"

namespace engine {
namespace {
render::GLContextAttrs g_glAttrs;
}

// ---- view ----

GLView* GLView::create(const std::string& title) {
    auto renderer = backends::createRenderer(title, g_glAttrs);
    if (!renderer) return nullptr;
    return new GLView(std::move(renderer));
}

void GLView::setGLContextAttrs(const render::GLContextAttrs& attrs) {
    g_glAttrs = attrs;
}
const render::GLContextAttrs& GLView::getGLContextAttrs() {
    return g_glAttrs;
}

GLView::GLView(std::unique_ptr<render::Renderer> renderer) : renderer_(std::move(renderer)) {}
GLView::~GLView() = default;

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    design_ = Size(width, height);
    policy_ = policy;
}

Size GLView::getFrameSize() const {
    return renderer_ ? renderer_->outputSize() : design_;
}

Vec2 GLView::windowToDesign(const Vec2& pixels) const {
    Size frame = getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return pixels;
    return {pixels.x * design_.width / frame.width, pixels.y * design_.height / frame.height};
}

AffineTransform GLView::designToOutput() const {
    // Exact fit: the design area stretched over the whole output, y flipped.
    Size frame = getFrameSize();
    float sx = frame.width / design_.width, sy = frame.height / design_.height;
    return AffineTransform{sx, 0, 0, -sy, 0, frame.height};
}

// ---- director ----

Director* Director::getInstance() {
    static Director* director = new Director();
    return director;
}

Director::Director() : mainThread_(std::this_thread::get_id()) {}

void Director::setOpenGLView(GLView* view) {
    if (view_.get() == view) return;
    TextureCache::getInstance().removeAll();  // textures belong to the old renderer
    view_.reset(view);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size(768, 1024);
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return {viewPoint.x, getWinSize().height - viewPoint.y};
}
Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return {glPoint.x, getWinSize().height - glPoint.y};
}

void Director::runWithScene(Scene* scene) {
    if (!scene || running_) return;
    mainThread_ = std::this_thread::get_id();
    trace::event("run", scene->screenClassName());
    scene->retain();
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    trace::event("scene", scene->screenClassName() +
                              (transition ? std::string(" ") + transition->kindName() : " plain"));
    if (!running_) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    if (next_) next_->release();  // the last request of a frame wins
    next_ = scene;
}

bool Director::isTransitionRunning() const {
    return transition_ != nullptr;
}

void Director::finishTransition() {
    if (!transition_) return;
    if (outgoing_) {
        outgoing_->release();
        outgoing_ = nullptr;
        oldSceneReleased_ = true;
    }
    transition_->release();
    transition_ = nullptr;
    dispatcher_.setBlocked(false);
    // The end of a transition switches the whole dispatch back on, which also ends any input lock
    // the outgoing screen still held.
    dispatcher_.setEnabled(true);
}

void Director::setNextScene() {
    Scene* incoming = next_;
    next_ = nullptr;
    dispatcher_.resetTouches();
    finishTransition();
    Scene* old = running_;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (auto* transition = dynamic_cast<TransitionScene*>(incoming)) {
        transition_ = transition;  // keeps the retain of the request
        outgoing_ = old;           // drawn, stopped, until the wipe ends
        running_ = transition->getInScene();
        running_->retain();
        // The same switch as a screen's input lock: off for the whole transition.
        dispatcher_.setEnabled(false);
        dispatcher_.setBlocked(true);
        transitionStartFrame_ = frames_;
    } else {
        if (old) {
            old->release();
            oldSceneReleased_ = true;
        }
        running_ = incoming;
    }
    running_->onEnter();
}

void Director::stopAnimation() {
    animating_ = false;
}
void Director::startAnimation() {
    animating_ = true;
}

void Director::queueTouch(EventDispatcher::TouchPhase phase, const Vec2& windowPixels) {
    input_.push_back(QueuedInput{false, phase, windowPixels, false, 0});
}

void Director::queueKey(bool pressed, int keyCode) {
    input_.push_back(QueuedInput{true, EventDispatcher::TouchPhase::Began, {}, pressed, keyCode});
}

void Director::runOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Director::runOnMainThreadOnce(const void* token, std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    for (const void* waiting : postedTokens_)
        if (waiting == token) return;
    postedTokens_.push_back(token);
    posted_.push_back(std::move(fn));
}

bool Director::isMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

void Director::mainLoopStep(float dt, bool render) {
    ++frames_;
    trace::setFrame(frames_);
    scheduler_.setCurrentFrame(frames_);
    actions_.setCurrentFrame(frames_);

    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted.swap(posted_);
        postedTokens_.clear();
    }
    for (auto& fn : posted) fn();
    // Finished background writes report here; the headless clock waits for them so that their
    // outcome lands on the frame after the request.
    render::ImageWriter::instance().deliverFinished(backends::current().headless);

    std::vector<QueuedInput> input;
    input.swap(input_);
    if (animating_) {
        for (const QueuedInput& in : input) {
            if (in.isKey)
                dispatcher_.dispatchKey(in.pressed, in.keyCode);
            else
                dispatcher_.dispatchTouch(in.phase, view_ ? view_->windowToDesign(in.pixels) : in.pixels);
        }
        if (next_) setNextScene();
        if (transition_ && frames_ > transitionStartFrame_) transition_->advance(dt);
        actions_.update(dt, frames_);
        scheduler_.update(dt, frames_);
        if (transition_ && transition_->finished()) finishTransition();
        if (render && view_) renderScene();
    }
    AutoreleasePool::getInstance().drain();
    if (oldSceneReleased_) {
        // The replaced scene's nodes are gone now: the images only they drew go with them, as a
        // memory warning would clear them on a phone. The new scene keeps what it holds.
        oldSceneReleased_ = false;
        TextureCache::getInstance().removeUnusedTextures();
    }
}

void Director::renderScene() {
    if (!view_ || !view_->renderer()) return;
    render::Renderer* renderer = view_->renderer();
    renderer->setTarget(nullptr);
    renderer->clear(Color4B{0, 0, 0, 255});
    DrawContext context{renderer, view_->designToOutput()};
    if (transition_)
        transition_->drawTransition(context, outgoing_);
    else if (running_)
        running_->visit(context, AffineTransform{});
    if (overlay_) overlay_(*renderer);
    renderer->present();
}

void Director::reset() {
    render::ImageWriter::instance().deliverFinished(true);  // no write outlives its run unreported
    finishTransition();
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    input_.clear();
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
        postedTokens_.clear();
    }
    AutoreleasePool::getInstance().drain();
    oldSceneReleased_ = false;
    endErrorRun();
    dispatcher_.setBlocked(false);
    dispatcher_.resetTouches();
    if (!dispatcher_.isEnabled()) dispatcher_.setEnabled(true);
    animating_ = true;
    overlay_ = nullptr;
    frames_ = 0;
    trace::setFrame(0);
    // Callbacks and actions of the next run are stamped with its own frame numbers.
    scheduler_.setCurrentFrame(0);
    actions_.setCurrentFrame(0);
}

}  // namespace engine
