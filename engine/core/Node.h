// The scene-graph node: transform (position, anchor, content size, scale, rotation), visibility,
// opacity, z-order, tags, children, actions and scheduled callbacks. A node owns its children
// (retained); its actions and callbacks run only while it is part of the running scene, and stop for
// good when the node is cleaned up (removed from its parent, or its scene replaced).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
namespace render {
class Renderer;
}

// What a node needs to draw itself: the renderer and the design-to-output mapping.
struct DrawContext {
    render::Renderer* renderer = nullptr;
    AffineTransform designToOutput;  // design units (y up) to output pixels (y down)
};

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create() { return createAutoreleased<Node>(); }
    ~Node() override;
    virtual bool init() { return true; }

    // Transform. Rotation is in degrees, clockwise. Defaults: position (0, 0), anchor (0, 0) for a
    // plain node, content size 0 x 0, scale 1, rotation 0.
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // A layer keeps its origin at its position whatever its anchor (the anchor is only the pivot).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // When on, opacity also darkens the colour (premultiplied drawing); off by default.
    void setOpacityModifyRGB(bool on) { opacityModifyRGB_ = on; }
    bool isOpacityModifyRGB() const { return opacityModifyRGB_; }
    void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Children: drawn in (z-order, order of arrival); negative z-orders below the parent.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeAllChildren();
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);
    // Children sorted in drawing order.
    std::vector<Node*> sortedChildren() const;

    // Geometry.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Content rectangle through the node-to-parent transform, in the parent's coordinates.
    Rect getBoundingBox() const;
    // False when this node or an ancestor is scaled to 0 on an axis (the node is collapsed to a line
    // or a point on screen): such a node takes no touch, and points converted into it are NaN.
    bool hasInvertibleTransform() const { return getNodeToWorldTransform().isInvertible(); }

    // Actions: the node retains the action until it is done or stopped.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    size_t getNumberOfRunningActions() const;

    // Scheduled callbacks, one per key. interval 0 = every frame. A callback scheduled in frame N
    // first runs in frame N + 1 (so a one-shot after 0 s runs on the next frame). Scheduling a key
    // that is already pending keeps its pending delay and updates only the interval.
    using Callback = std::function<void(float dt)>;
    void schedule(const Callback& callback, const std::string& key, float interval = 0.0f);
    void scheduleOnce(const Callback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Lifetime in the running scene.
    virtual void onEnter();
    virtual void onExit();
    // Stops every action and callback of this node and its children for good.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Drawing: visits children in drawing order; draw() renders this node alone.
    virtual void visit(const DrawContext& context, const AffineTransform& parentToWorld,
                       bool parentVisible = true);
    virtual void draw(const DrawContext& context, const AffineTransform& nodeToWorld);

    // Position in the drawing order of the last visit (touch priority); larger is drawn later.
    int drawOrder() const { return drawOrder_; }
    void setDrawOrder(int order) { drawOrder_ = order; }
    unsigned orderOfArrival() const { return orderOfArrival_; }

  public:
    Node() = default;

  protected:
    friend class Director;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = false;
    Color3B color_;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool running_ = false;
    int drawOrder_ = 0;
};

}  // namespace engine
