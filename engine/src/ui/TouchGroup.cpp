/*
 * Follows one touch at a time and passes it to the widget under it. ccTouchBegan() searches the
 * children from front to back and keeps the widget that accepts in target_, along with the touch's
 * ID; later events with another ID are ignored. While the finger moves, an enclosing widget can
 * take the touch over, and the previous target is then cancelled. Handlers may remove widgets or
 * close the screen, so RefPtrs hold the group and the target during those calls.
 */
#include "engine/ui/TouchGroup.h"

#include "engine/input/Touch.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// The topmost widget under `worldPoint` among `node`'s descendants (and `node` itself), in reverse
// drawing order: children at z >= 0 above the node, the node, then children below z 0.
Widget* topmostTouchableAt(Node* node, const Point& worldPoint) {
    // An invisible node hides its whole subtree, whereas a disabled or untouchable widget is only
    // passed over itself: its children can still be found.
    if (!node->isVisible()) {
        return nullptr;
    }
    const std::vector<RefPtr<Node>> children = node->getChildren();
    // Both loops share this iterator: the first stops at the first z below 0 and the second goes
    // on from there. Children at z -1, 0 and 2 are tried as 2, 0, the node itself, -1. This
    // depends on getChildren() being in drawing order.
    auto child = children.rbegin();
    for (; child != children.rend() && (*child)->getZOrder() >= 0; ++child) {
        if (Widget* found = topmostTouchableAt(child->get(), worldPoint)) {
            return found;
        }
    }
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && widget->isTouchEnabled() && widget->isEnabled() && widget->hitTest(worldPoint)) {
        return widget;
    }
    for (; child != children.rend(); ++child) {
        if (Widget* found = topmostTouchableAt(child->get(), worldPoint)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

TouchGroup* TouchGroup::create() {
    auto* group = new TouchGroup();
    if (!group->init()) {
        group->release();
        return nullptr;
    }
    group->autorelease();
    return group;
}

bool TouchGroup::init() {
    if (!Layer::init()) {
        return false;
    }
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void TouchGroup::addWidget(Widget* widget) {
    if (widget) {
        addChild(widget);
    }
}

void TouchGroup::removeWidget(Widget* widget) {
    // Only direct children of the group are removed; a widget nested deeper is left alone.
    if (widget && widget->getParent() == this) {
        removeChild(widget, true);
    }
}

void TouchGroup::clear() {
    // The widget gets no cancel call. The remaining events of the touch find no target_ and are
    // ignored.
    target_.reset();
    removeAllChildren();
}

Widget* TouchGroup::getWidgetByName(const std::string& name) const {
    for (const RefPtr<Node>& child : getChildren()) {
        // The first match in child order wins, so a name used twice hides the later widget.
        if (Widget* found = Widget::seekWidgetByName(dynamic_cast<Widget*>(child.get()), name)) {
            return found;
        }
    }
    return nullptr;
}

void TouchGroup::onExit() {
    target_.reset();  // a touch in progress ends with the group
    Layer::onExit();
}

bool TouchGroup::ccTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (target_ || !isVisible()) {
        return false;  // one touch at a time
    }
    RefPtr<TouchGroup> keepAlive(this);
    const std::vector<RefPtr<Node>> roots = getChildren();
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        if (Widget* widget = topmostTouchableAt(root->get(), touch->getLocation())) {
            RefPtr<Widget> candidate(widget);
            // A refusal ends the search: widgets further back are not offered the touch.
            if (!candidate->onTouchBegan(touch)) {
                return false;
            }
            target_ = candidate;
            targetTouchId_ = touch->getID();
            return true;
        }
    }
    return false;
}

void TouchGroup::ccTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (!target_ || touch->getID() != targetTouchId_) {
        return;
    }
    RefPtr<TouchGroup> keepAlive(this);
    // A scroll view or page view around the touched widget may take the touch over once it drags.
    for (Node* ancestor = target_->getParent(); ancestor && ancestor != this;
         ancestor = ancestor->getParent()) {
        auto* scroller = dynamic_cast<Widget*>(ancestor);
        // The nearest enclosing widget is asked first, and a takeover can be followed by another.
        // A button in a vertical ScrollView inside a PageView may lose the touch to the
        // ScrollView, which may later lose it to the PageView once the sideways distance is large
        // enough.
        if (scroller && scroller->isTouchEnabled() && scroller->isEnabled() &&
            scroller->interceptsTouch(touch)) {
            RefPtr<Widget> previous = target_;
            // Set before the cancel call, because that handler may clear the group. The comparison
            // below then fails and the scroller is not started.
            target_ = scroller;
            previous->onTouchCancelled(touch);
            if (target_.get() == scroller && !scroller->onTouchBegan(touch)) {
                target_.reset();
                return;
            }
            break;
        }
    }
    // After a takeover the new target receives this same move at once. The local copy keeps the
    // widget alive if its handler resets target_.
    if (RefPtr<Widget> target = target_) {
        target->onTouchMoved(touch);
    }
}

void TouchGroup::ccTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (!target_ || touch->getID() != targetTouchId_) {
        return;
    }
    RefPtr<TouchGroup> keepAlive(this);
    // target_ is emptied before the handler runs, so the group can accept a new touch even if the
    // handler never returns to normal flow here.
    RefPtr<Widget> target = std::move(target_);
    target->onTouchEnded(touch);
}

void TouchGroup::ccTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (!target_ || touch->getID() != targetTouchId_) {
        return;
    }
    RefPtr<TouchGroup> keepAlive(this);
    RefPtr<Widget> target = std::move(target_);
    target->onTouchCancelled(touch);
}

}  // namespace engine
