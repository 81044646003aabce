// Scene-graph node: transform, children, and the node's share of actions and callbacks.
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/Director.h"

namespace engine {
namespace {
// Keeps the node tree and turns each node's stored transform into matrices. Setters only store
// values: matrices and drawing order are worked out afresh when asked for, so nothing cached can
// go stale. addChild() and removeChild() keep parent_, the reference held on the child and its
// running state in step, and onEnter() and onExit() carry that state down the tree. Actions and
// callbacks live in the director's managers, filed under the node's address, which is why the
// destructor must withdraw them.
unsigned g_arrivalCounter = 0;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
}  // namespace

Node::~Node() {
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAll(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    // A child that someone else retains outlives this node, so its parent link is cleared; that
    // comes before release(), which may delete the child.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}
void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
}
void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}
void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}
void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
}

void Node::addChild(Node* child) {
    // A null child must not be dereferenced here; the three-argument overload drops it.
    addChild(child, child ? child->localZOrder_ : 0);
}
void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

// A null child, the node itself or a child that already has a parent is ignored, so a node must be
// removed before it can move to another parent. The reference taken here is given back by
// removeChild() or the destructor.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->parent_ || child == this) return;
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // The counter is shared by all nodes, so a child removed and added again goes behind its
    // siblings of equal z-order.
    child->orderOfArrival_ = ++g_arrivalCounter;
    children_.push_back(child);
    // Comes last, so that an onEnter() override finds the parent, tag and z-order already set.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child leaves while its parent link still stands; release() comes last because it may
    // delete the child.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(it);
    child->release();
}

// If the parent held the last reference, this node is deleted before the call returns.
void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this, true);
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back(), true);
}

// Searches direct children only, in the order they were added, and yields the first match when
// tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
}

// Sorts a copy, so children_ stays in insertion order. Children with z-orders 0, -1, 0 that
// arrived as 1, 2, 3 come out as 2, 1, 3.
std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted = children_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    return sorted;
}

// Places the anchor point at the position. With size 100 x 50, anchor (0.5, 0.5), position (200,
// 100), scale 2 and no rotation, the anchor offset is (50, 25) and the origin lands at (100, 50).
AffineTransform Node::getNodeToParentTransform() const {
    float ax = anchor_.x * contentSize_.width;
    float ay = anchor_.y * contentSize_.height;
    float x = position_.x, y = position_.y;
    // Adding the unscaled offset cancels the subtraction below at scale 1 and rotation 0, which
    // leaves the origin exactly at the position.
    if (ignoreAnchorForPosition_) {
        x += ax;
        y += ay;
    }
    // Positive rotation turns clockwise on screen (y up), i.e. a negative mathematical angle.
    float radians = -rotation_ * kDegreesToRadians;
    // For rotation 90 the cosine is about 0 and the sine -1, so the node's x axis maps to (0, -1),
    // pointing down.
    float c = std::cos(radians), s = std::sin(radians);
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // The offset is subtracted after scaling and rotating it, which makes the anchor the fixed
    // pivot of both.
    t.tx = x - (t.a * ax + t.c * ay);
    t.ty = y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Order matters: each parent's matrix applies after the one built so far, up to and including
    // the root's.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}
// Walks the ancestors and inverts on every call; to convert many points, take the matrix once.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->numberOfRunningActions(this);
}

// With delay 0 the first call does not wait for the interval: it comes on the next update that
// finds the node running.
void Node::schedule(const Callback& callback, const std::string& key, float interval) {
    Director::getInstance()->getScheduler()->schedule(this, key, callback, interval, 0.0f, false);
}
void Node::scheduleOnce(const Callback& callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(this, key, callback, 0.0f, delay, true);
}
void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(this, key);
}
void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAll(this);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

namespace {
// The children at the start of a walk, kept alive through it: an override of onEnter or onExit may
// remove a sibling that is still to come.
struct RetainedChildren {
    std::vector<Node*> nodes;
    explicit RetainedChildren(const std::vector<Node*>& children) : nodes(children) {
        for (Node* n : nodes) n->retain();
    }
    ~RetainedChildren() {
        for (Node* n : nodes) n->release();
    }
};
}  // namespace

void Node::onEnter() {
    running_ = true;
    RetainedChildren snapshot(children_);
    // A child added by an override during the walk has already entered through addChild(), and one
    // removed has lost its parent link; both are skipped.
    for (Node* child : snapshot.nodes)
        if (!child->running_ && child->parent_ == this) child->onEnter();
}

void Node::onExit() {
    // Cleared before the walk, so a child added during it is not entered.
    running_ = false;
    RetainedChildren snapshot(children_);
    for (Node* child : snapshot.nodes)
        if (child->running_) child->onExit();
}

// Unlike onExit(), after which callbacks merely wait until the node runs again, this removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : children_) child->cleanup();
}

void Node::visit(const DrawContext& context, const AffineTransform& parentToWorld, bool parentVisible) {
    if (!visible_ || !parentVisible) return;
    AffineTransform world = getNodeToParentTransform().then(parentToWorld);
    std::vector<Node*> sorted = sortedChildren();
    size_t i = 0;
    // Both loops share i: with z-orders -2, -1, 0, 3 the first draws two children, then the node
    // draws itself, and the second loop draws the rest.
    for (; i < sorted.size() && sorted[i]->localZOrder_ < 0; ++i) sorted[i]->visit(context, world, true);
    draw(context, world);
    for (; i < sorted.size(); ++i) sorted[i]->visit(context, world, true);
}

void Node::draw(const DrawContext&, const AffineTransform&) {}

}  // namespace engine
