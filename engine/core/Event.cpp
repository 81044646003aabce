// Touch and key dispatch in scene-graph order, and the engine-wide dispatch switch.
#include "engine/core/Event.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Trace.h"

namespace engine {

// Delivers touches and keys to listeners attached to nodes of the running scene. For each event a
// fresh list is built: the scene is walked to number its nodes in draw order, then matching
// listeners are picked and sorted by those numbers. A touch is offered to listeners at its begin,
// and its later phases reach just those that claimed it, until it ends or is reset. Callbacks may
// remove listeners, so the list holds its own references and registration is rechecked before a
// call.
Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(location_);
}
Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(previous_);
}
Vec2 Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(start_);
}

void Touch::setTouchInfo(int id, const Vec2& locationInView, bool isStart) {
    id_ = id;
    // Must run before location_ is overwritten. A begin at (10, 20) followed by a move to (15, 20)
    // gives previous (10, 20) and location (15, 20); at the begin itself both are equal, so the
    // first delta is zero.
    previous_ = isStart ? locationInView : location_;
    location_ = locationInView;
    if (isStart) start_ = locationInView;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}
EventListenerKeyboard* EventListenerKeyboard::create() {
    return createAutoreleased<EventListenerKeyboard>();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered keeps its first node; a second call neither moves it
    // nor retains it again.
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    listeners_.erase(it);
    // Last, since this may destroy the listener. The cleared registered_ flag makes a dispatch
    // still holding it skip it.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Collected first because removeEventListener erases from listeners_, which would invalidate a
    // loop running over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    trace::event("input", enabled ? "on" : "off");
}

namespace {
// Numbers a subtree in draw order: children with negative z, the node itself, then the rest. A
// node with leaf children at z -1, 0 and 2 gets number 1, and the children get 0, 2 and 3.
void assignDrawOrder(Node* node, int& counter) {
    std::vector<Node*> sorted = node->sortedChildren();
    size_t i = 0;
    for (; i < sorted.size() && sorted[i]->getLocalZOrder() < 0; ++i) assignDrawOrder(sorted[i], counter);
    node->setDrawOrder(counter++);
    for (; i < sorted.size(); ++i) assignDrawOrder(sorted[i], counter);
}
}  // namespace

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Kind kind) const {
    Scene* scene = Director::getInstance()->getRunningScene();
    std::vector<EventListener*> result;
    if (!scene) return result;
    int counter = 0;
    assignDrawOrder(scene, counter);
    for (EventListener* l : listeners_)
        if (l->kind_ == kind && l->enabled_ && l->node_ && l->node_->isRunning()) result.push_back(l);
    // Top-most node first; listeners of one node keep their order of registration.
    std::stable_sort(result.begin(), result.end(), [](const EventListener* a, const EventListener* b) {
        return a->node_->drawOrder() > b->node_->drawOrder();
    });
    // Keeps listeners alive if a callback removes them; the caller must release each one after its
    // loop.
    for (EventListener* l : result) l->retain();
    return result;
}

void EventDispatcher::resetTouches() {
    for (EventListener* l : listeners_)
        if (l->kind_ == EventListener::Kind::TouchOneByOne)
            static_cast<EventListenerTouchOneByOne*>(l)->claimed_ = false;
    // Later moves and the end are now ignored until a new begin is accepted.
    touchActive_ = false;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& locationInView) {
    if (!enabled_ || blocked_) {
        // A dropped begin or end closes the touch for every listener: the end of a touch whose
        // begin was dropped must not reach the listener that held the touch before it.
        if (phase != TouchPhase::Moved) resetTouches();
        return;
    }
    if (phase == TouchPhase::Began) {
        resetTouches();  // one touch at a time: a new touch ends any half-delivered one
        touchActive_ = true;
    } else if (!touchActive_) {
        return;
    }
    touch_.setTouchInfo(0, locationInView, phase == TouchPhase::Began);
    Event event(Event::Type::Touch);
    std::vector<EventListener*> ordered = orderedListeners(EventListener::Kind::TouchOneByOne);
    for (EventListener* base : ordered) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!l->registered_) continue;
        if (phase == TouchPhase::Began) {
            bool claimed = l->onTouchBegan ? l->onTouchBegan(&touch_, &event) : false;
            // The callback may have removed its own listener, in which case no claim is recorded.
            if (!l->registered_) continue;
            l->claimed_ = claimed;
            // Listeners further down never see this begin, so they hold no claim and get no moves
            // or end either. Without swallowing, several listeners can claim the same touch.
            if (claimed && l->swallow_) break;
        } else if (l->claimed_) {
            if (phase == TouchPhase::Moved) {
                if (l->onTouchMoved) l->onTouchMoved(&touch_, &event);
            } else {
                l->claimed_ = false;
                if (l->onTouchEnded) l->onTouchEnded(&touch_, &event);
            }
        }
    }
    if (phase == TouchPhase::Ended) touchActive_ = false;
    for (EventListener* l : ordered) l->release();
}

void EventDispatcher::dispatchKey(bool pressed, int keyCode) {
    if (!enabled_ || blocked_) return;
    Event event(Event::Type::Keyboard);
    std::vector<EventListener*> ordered = orderedListeners(EventListener::Kind::Keyboard);
    // Keys have no claiming or swallowing: each listener still registered when its turn comes is
    // offered the event.
    for (EventListener* base : ordered) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!l->registered_) continue;
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(keyCode, &event);
    }
    for (EventListener* l : ordered) l->release();
}

}  // namespace engine
