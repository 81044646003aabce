// Layers, colour layers and scenes.
#include "engine/core/Layer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Director.h"
#include "engine/core/Event.h"

namespace engine {

// Layers and scenes start at window size with a centred anchor that is ignored for positioning; a
// colour layer then takes its own size and draws itself as two untextured triangles. A layer's key
// listener exists only while key handling is on, so its pointer doubles as the on/off state.
std::string className(const Ref& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // Balances the retain in setKeypadEnabled when the layer dies with key handling still on.
    if (keypadListener_) keypadListener_->release();
}

void Layer::setKeypadEnabled(bool enabled) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Asking for the current state changes nothing, so enabling twice does not register a second
    // listener.
    if (enabled == (keypadListener_ != nullptr)) return;
    if (enabled) {
        keypadListener_ = EventListenerKeyboard::create();
        keypadListener_->retain();
        keypadListener_->onKeyReleased = [this](int keyCode, Event* event) { onKeyReleased(keyCode, event); };
        dispatcher->addEventListenerWithSceneGraphPriority(keypadListener_, this);
    } else {
        // The dispatcher is told first, while the layer's own reference still keeps the listener
        // alive.
        dispatcher->removeEventListener(keypadListener_);
        keypadListener_->release();
        keypadListener_ = nullptr;
    }
}

void Layer::onKeyReleased(int, Event*) {}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (!layer || !layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    fill_ = color;
    // Must follow Layer::init, which has just set the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(const DrawContext& context, const AffineTransform& nodeToWorld) {
    if (fill_.a == 0 || !context.renderer) return;
    AffineTransform toOutput = nodeToWorld.then(context.designToOutput);
    float w = contentSize_.width, h = contentSize_.height;
    // Node opacity scales the fill's alpha in whole numbers: 200 at opacity 128 gives 200 * 128 /
    // 255 = 100.
    Color4B c{fill_.r, fill_.g, fill_.b, static_cast<uint8_t>(fill_.a * opacity_ / 255)};
    render::Vertex v[4] = {{toOutput.apply({0, 0}), c, {0, 0}},
                           {toOutput.apply({w, 0}), c, {0, 0}},
                           {toOutput.apply({w, h}), c, {0, 0}},
                           {toOutput.apply({0, h}), c, {0, 0}}};
    // The corners run round the rectangle from its origin, and the two triangles share the
    // diagonal from corner 0 to corner 2.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    context.renderer->drawTriangles(nullptr, v, 4, indices, 6, render::BlendMode::Alpha);
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::screenClassName() const {
    // Without children there is no front element to read, so the scene's own class is named.
    if (children_.empty()) return className(*this);
    return className(*children_.front());
}

}  // namespace engine
