// Layers, colour layers and scenes. A layer's content size is the window size (design units) and it
// keeps its origin at its position whatever its anchor, so the anchor only pivots scale and
// rotation. Layers route the back key to onKeyReleased once setKeypadEnabled(true).
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Event;
class EventListenerKeyboard;

// Engine key code of the back key (Escape and Backspace on the desktop).
constexpr int kKeyBack = 6;

class Layer : public Node {
  public:
    static Layer* create() { return createAutoreleased<Layer>(); }
    bool init() override;
    ~Layer() override;

    // Keypad and keyboard handling: when on, key releases reach onKeyReleased.
    void setKeypadEnabled(bool enabled);
    void setKeyboardEnabled(bool enabled) { setKeypadEnabled(enabled); }
    bool isKeypadEnabled() const { return keypadListener_ != nullptr; }
    virtual void onKeyReleased(int keyCode, Event* event);

  public:
    Layer() = default;

  protected:
  private:
    EventListenerKeyboard* keypadListener_ = nullptr;
};

// A layer filled with one colour (transparent when alpha is 0) and a size of its own.
class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(const DrawContext& context, const AffineTransform& nodeToWorld) override;

  public:
    LayerColor() = default;

  protected:
    Color4B fill_;
};

// The root of what the director shows.
class Scene : public Node {
  public:
    static Scene* create() { return createAutoreleased<Scene>(); }
    bool init() override;
    // Class name of the scene's first child (the screen layer), for the trace.
    virtual std::string screenClassName() const;

  public:
    Scene() = default;

  protected:
};

// Demangled dynamic class name of an object.
std::string className(const Ref& object);

}  // namespace engine
