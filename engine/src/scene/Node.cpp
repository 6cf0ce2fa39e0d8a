/*
 * Builds the scene tree and passes entering, leaving, cleanup and drawing down it. A node holds
 * its children by reference and its parent by a plain pointer, which removal and destruction
 * clear. While a node is not running, its new schedules and actions start paused, and onEnter
 * resumes them. Two things are put off until needed: the local transform, rebuilt after a setter
 * marked it dirty, and the sorting of children. World transforms and displayed colours are worked
 * out through the parents on each call.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {

// Children added or reordered later draw after earlier ones of the same z.
std::uint64_t nextOrderOfArrival = 1;

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

std::uint8_t multiplyChannel(std::uint8_t a, std::uint8_t b) {
    // Adding 127 rounds to the nearest: 128 x 127 / 255 is 63.75 and gives 64. A factor of 255
    // leaves the other unchanged.
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

}  // namespace

Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()) {}

Node::~Node() {
    // A node dies only once nobody holds it: its schedules and actions must not outlive it.
    scheduler_->unscheduleAllForTarget(this);
    actionManager_->forgetTarget(this);
    for (auto& child : children_) {
        // A child that someone else still holds outlives this node and must not keep a pointer to
        // it.
        child->parent_ = nullptr;
    }
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

// ---- Children ----

void Node::addChild(Node* child) {
    // A null child is passed on with default values, so that the three-argument overload is the
    // one place that refuses it.
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: no child given");
        return;
    }
    if (child->parent_ || child == this) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    children_.emplace_back(child);
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival++;
    // List entry, order and parent are all set before onEnter runs, so the child's hooks see a
    // complete tree.
    child->parent_ = this;
    childrenUnsorted_ = true;
    // Under a parent that is not running yet, the child enters later, through the parent's own
    // onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its own exit and cleanup hooks.
    RefPtr<Node> keep(child);
    // The child keeps its parent and its place in the list during both hooks, so they can still
    // reach the tree around them.
    if (running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // An exit hook may already have taken the child away.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Hooks may change the list while it is emptied; work from a copy.
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        // The hook of an earlier child may have removed this one or moved it to another parent.
        if (child->parent_ == this) {
            detachChild(child, cleanup);
        }
    }
}

Node* Node::getChildByTag(int tag) const {
    // Sorted first, so that among children sharing a tag the one drawn earliest is found.
    sortChildrenIfNeeded();
    for (const auto& child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    // This is the live list, not a copy: adding or removing children while looping over it breaks
    // the loop.
    return children_;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) {
        return;
    }
    child->zOrder_ = zOrder;
    // A new arrival number moves the child in front of siblings with the same z, even when its z
    // does not change.
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenUnsorted_ = true;
}

void Node::setZOrder(int zOrder) {
    if (parent_) {
        // Goes through the parent because its list has to be marked unsorted. Without a parent the
        // value is just kept, and addChild(child) uses it later.
        parent_->reorderChild(this, zOrder);
    } else {
        zOrder_ = zOrder;
    }
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenUnsorted_) {
        return;
    }
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenUnsorted_ = false;
}

// ---- Transform ----

void Node::setPosition(const Point& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Point& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Point Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    transformDirty_ = true;
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    transformDirty_ = true;
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    transformDirty_ = true;
}

const AffineTransform& Node::nodeToParentTransform() const {
    if (!transformDirty_) {
        return transform_;
    }
    // Local point -> minus anchor -> skew -> scale -> rotate (clockwise) -> plus position.
    const Point anchor = getAnchorPointInPoints();
    Point origin = position_;
    if (ignoreAnchorPointForPosition_) {
        // Adding the anchor here makes up for subtracting it below, so the position means the
        // lower left corner, while turning and scaling stay about the anchor.
        origin = origin + anchor;
    }
    // concat applies its argument first, so the steps are joined in reverse order. Example: size
    // 100 x 40, anchor (0.5, 0.5), scale 2, position (200, 100). The local point (0, 0) goes to
    // (-50, -20), then (-100, -40), then (100, 60).
    AffineTransform m = AffineTransform::translation(origin.x, origin.y);
    if (rotation_ != 0) {
        // The sign is turned because positive degrees mean clockwise here, while y runs up.
        m = m.concat(AffineTransform::rotation(-rotation_ * kRadiansPerDegree));
    }
    if (scaleX_ != 1 || scaleY_ != 1) {
        m = m.concat(AffineTransform::scale(scaleX_, scaleY_));
    }
    if (skewX_ != 0 || skewY_ != 0) {
        AffineTransform skew;
        skew.b = std::tan(skewY_ * kRadiansPerDegree);
        skew.c = std::tan(skewX_ * kRadiansPerDegree);
        m = m.concat(skew);
    }
    if (anchor.x != 0 || anchor.y != 0) {
        m = m.concat(AffineTransform::translation(-anchor.x, -anchor.y));
    }
    transform_ = m;
    transformDirty_ = false;
    // A reference to the cached matrix, which is overwritten when the transform is next rebuilt;
    // copy it to keep it.
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Each ancestor is joined on the left and so applies after the levels below it. The
        // director's root transform is not included: world coordinates are design points, not
        // pixels.
        m = p->nodeToParentTransform().concat(m);
    }
    return m;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Rect Node::boundingBox() const {
    const AffineTransform& m = nodeToParentTransform();
    // The result is in the parent's coordinates. Once rotated or skewed, any corner can be the
    // outermost, so all four are compared: a 100 x 40 node turned by 90 degrees gives a box of 40
    // x 100.
    const Point corners[4] = {m.apply({0, 0}), m.apply({contentSize_.width, 0}),
                              m.apply({0, contentSize_.height}),
                              m.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- Colour and opacity ----

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

std::uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) {
        // The parent's value already contains its own parents' share, and the chain stops at the
        // first parent that does not cascade. Opacity 128 under a parent showing 128 gives 64.
        return multiplyChannel(opacity_, parent_->getDisplayedOpacity());
    }
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        const Color3B above = parent_->getDisplayedColor();
        return {multiplyChannel(color_.r, above.r), multiplyChannel(color_.g, above.g),
                multiplyChannel(color_.b, above.b)};
    }
    return color_;
}

// ---- Life cycle ----

void Node::onEnter() {
    // Set before the walk, so that a child added by a hook is entered by addChild; the test below
    // then skips what has already entered.
    running_ = true;
    // Hooks may add or remove children; walk a copy.
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExit() {
    // Paused, not removed, so a node that enters again goes on where it stopped; cleanup is what
    // drops schedules and actions for good.
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    // Covers the whole subtree, so callbacks held by the scheduler do not stay behind after a
    // removal with cleanup.
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) {
        child->cleanup();
    }
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: no action given");
        return nullptr;
    }
    // Added paused unless the node is running; onEnter resumes it, so an action prepared before
    // the node is shown loses no time.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getOriginalTarget() == this) {
        actionManager_->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}

unsigned int Node::numberOfRunningActions() const {
    return actionManager_->numberOfRunningActionsInTarget(this);
}

// ---- Schedules ----

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a plain pointer to this node, which is why the destructor has to
    // unschedule everything.
    scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::update(float dt) {
    (void)dt;
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    scheduler_->schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    // No repeats: the callback runs once, after the delay.
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    scheduler_->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

// ---- Drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToTarget) {
    // Hides the children too, since they are drawn only from here.
    if (!visible_) {
        return;
    }
    const AffineTransform nodeToTarget = parentToTarget.concat(nodeToParentTransform());
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Children with negative z are drawn behind the node, the others in front. The loops share one
    // index and rely on the sorting: with z of -1, 0 and 2 the order is -1, the node itself, 0, 2.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer, nodeToTarget);
    }
    draw(renderer, nodeToTarget);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, nodeToTarget);
    }
}

void Node::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    (void)renderer;
    (void)nodeToTarget;
}

}  // namespace engine
