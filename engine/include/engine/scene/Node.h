#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Touch;

// One element of the scene graph: a transform (position, anchor, scale, rotation, skew), a colour and
// opacity, visibility, an ordered list of children and the actions and schedules running on it.
// Main thread only.
//
// Children are kept ordered by z, then by arrival (a child added or reordered later draws later).
// A node belongs to its parent once added. While a node is not running (not under the running scene)
// its actions and schedules are paused; they start when it enters.
class Node : public Ref {
public:
    // Tag of a node nobody tagged.
    static constexpr int kInvalidTag = -1;
    // `repeat` value of a schedule that never ends.
    static constexpr unsigned kRepeatForever = UINT_MAX;

    // A new autoreleased node; null when init fails.
    static Node* create();
    // Sets the node up; subclasses call the base first and return false to refuse creation.
    virtual bool init();

    // ---- Children ----
    // Adds `child` (which must have no parent) with its own z and tag, or the given ones.
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Removes `child`; with `cleanup` its actions and schedules (and its children's) are stopped.
    virtual void removeChild(Node* child, bool cleanup = true);
    // Removes the first child with `tag`, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    // Removes this node from its parent (with cleanup); does nothing without a parent.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // Removes every child, with cleanup.
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    // The first child (in drawing order) with `tag`; null when there is none.
    Node* getChildByTag(int tag) const;
    // The children in drawing order (z, then arrival). Copy the list before changing the children
    // while walking it.
    const std::vector<RefPtr<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    // The parent, or null.
    Node* getParent() const { return parent_; }
    // Moves `child` to z `zOrder`; it becomes the last of its new z.
    void reorderChild(Node* child, int zOrder);

    int getZOrder() const { return zOrder_; }
    // Sets z; when the node has a parent, it is reordered there.
    void setZOrder(int zOrder);
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // ---- Transform (design points; rotation in degrees, clockwise) ----
    const Point& getPosition() const { return position_; }
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }
    // Anchor as a fraction of the content size: (0, 0) bottom-left, (0.5, 0.5) centre (the default).
    const Point& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Point& anchor);
    // The anchor in points inside the content size.
    Point getAnchorPointInPoints() const;
    // The uniform scale (the x scale when the two differ).
    float getScale() const { return scaleX_; }
    virtual void setScale(float scale);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    // Skew angles in degrees.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    // When set, the position places the bottom-left corner rather than the anchor (layers do this).
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    // The node's content rectangle in its parent's space (axis-aligned bounds after the transform).
    Rect boundingBox() const;
    // Maps this node's space to its parent's.
    const AffineTransform& nodeToParentTransform() const;
    // Maps this node's space to the scene's (design points), through every ancestor.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    // A point in scene space (design points) to this node's space, and back.
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // A touch's location in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;

    // ---- Colour, opacity, visibility ----
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t opacity);
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color);
    // When enabled, this node's displayed opacity (or colour) multiplies its children's.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Opacity as drawn: own opacity times the cascading ancestors' (0-255).
    std::uint8_t getDisplayedOpacity() const;
    // Colour as drawn: own colour times the cascading ancestors' colours.
    Color3B getDisplayedColor() const;
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    // ---- Life cycle (called by the parent or the director) ----
    // The node joined the running scene: children enter first, then its actions and schedules resume.
    virtual void onEnter();
    // A scene transition into this node's scene finished (right after onEnter without transitions).
    virtual void onEnterTransitionDidFinish();
    // The node left the running scene: its actions and schedules pause, then the children exit.
    virtual void onExit();
    // Stops every action and schedule of this node and of its children.
    virtual void cleanup();
    // Whether the node is under the running scene now.
    bool isRunning() const { return running_; }

    // ---- Actions ----
    // Runs `action` on this node and returns it (paused until the node enters, when not running).
    Action* runAction(Action* action);
    // Stops `action` (calling its stop()), stops the first action with `tag`, or stops them all.
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    // The first running action with `tag`; null when there is none.
    Action* getActionByTag(int tag) const;
    // The number of actions running (or paused) on this node.
    unsigned int numberOfRunningActions() const;

    // ---- Schedules ----
    // Calls update(dt) once a frame (dt in seconds); lower priorities run first, equal ones in the
    // order they were scheduled.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // The per-frame hook scheduleUpdate calls; dt in seconds.
    virtual void update(float dt);
    // Calls `callback` every `interval` seconds (0: every frame), first after `delay` seconds, then
    // `repeat` more times (kRepeatForever: until unscheduled). The argument is the time since the
    // previous call, in seconds. Scheduling a key again replaces its callback and timing.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    // Calls `callback` once, `delay` seconds from now.
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    // Whether a callback is scheduled under `key`.
    bool isScheduled(const std::string& key) const;
    // Unschedules every callback of this node, the per-frame update included.
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- Drawing ----
    // Draws the subtree: children below z 0, then this node (draw), then the rest. `parentToTarget`
    // maps the parent's space to target pixels. Invisible nodes draw nothing, children included.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToTarget);
    // Draws this node alone; `nodeToTarget` maps its space to target pixels. Empty for a plain node.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToTarget);

protected:
    Node();
    ~Node() override;

private:
    // Sorts the children by z, then arrival, when an addition or reorder left them unsorted.
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenUnsorted_ = false;
    int zOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;

    Point position_;
    Point anchorPoint_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0;
    float skewY_ = 0;
    bool ignoreAnchorPointForPosition_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool visible_ = true;

    bool running_ = false;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
};

}  // namespace engine
