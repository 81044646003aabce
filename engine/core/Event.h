// Input events and listeners. Touch listeners are one touch at a time with began, moved and ended
// callbacks; a listener whose began returns true receives that touch's moved and ended. Listeners
// are tied to a node and ordered by the scene graph: nodes drawn on top come first. One engine-wide
// switch turns all dispatch off; while off every touch and key event is dropped, nothing queued.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

// Locations are design units; "in view" is y down from the top, the plain location y up (scene).
class Touch {
  public:
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return location_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;

    void setTouchInfo(int id, const Vec2& locationInView, bool isStart);

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {
  public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }

  private:
    Type type_;
};

class EventListener : public Ref {
  public:
    enum class Kind { TouchOneByOne, Keyboard };
    Kind kind() const { return kind_; }
    Node* node() const { return node_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

  protected:
    explicit EventListener(Kind kind) : kind_(kind) {}
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    bool init() { return true; }

  private:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);
    friend class EventDispatcher;
    bool swallow_ = false;
    bool claimed_ = false;  // holds the current touch
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;

    bool init() { return true; }

  private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
    template <class T, class... A>
    friend T* createAutoreleased(A&&...);
};

class EventDispatcher {
  public:
    // Retains the listener; it is removed with its node.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    // The engine-wide dispatch switch; traces "input on|off" when it changes. Default on.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    enum class TouchPhase { Began, Moved, Ended };
    // `locationInView`: design units, y down. Dropped while the switch is off or `blocked`; a
    // dropped begin or end also ends the current touch, so a touch whose begin was not delivered
    // gets neither moves nor its end, and nothing queued is delivered later.
    void dispatchTouch(TouchPhase phase, const Vec2& locationInView);
    void dispatchKey(bool pressed, int keyCode);
    // Input is also dropped while a scene transition runs.
    void setBlocked(bool blocked) { blocked_ = blocked; }
    // Drops every claimed touch without callbacks (scene switch).
    void resetTouches();
    size_t listenerCount() const { return listeners_.size(); }

  private:
    std::vector<EventListener*> orderedListeners(EventListener::Kind kind) const;
    std::vector<EventListener*> listeners_;
    Touch touch_;
    bool enabled_ = true;
    bool blocked_ = false;
    bool touchActive_ = false;
};

}  // namespace engine
