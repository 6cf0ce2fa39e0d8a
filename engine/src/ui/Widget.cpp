/*
 * Gives scene nodes touch behaviour and a visual state, and finds widgets by name in a node tree.
 * The touch handlers update the highlight first and call the listener last, so the listener sees
 * the widget in its new state. A change of the enabled or highlighted flag ends in onStateChanged,
 * which these setters skip when the flag already has the wanted value.
 */
#include "engine/ui/Widget.h"

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"

namespace engine {

Widget* Widget::create() {
    auto* widget = new Widget();
    // On failure release gives up the reference that came with new; on success autorelease leaves
    // it to the pool, so a caller that keeps the widget must retain it.
    if (!widget->init()) {
        widget->release();
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    if (!Node::init()) {
        return false;
    }
    // What a widget shows is made of child sprites: fading or tinting the widget must reach them.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Looks at direct children only; seekWidgetByName searches the whole subtree.
Widget* Widget::getChildByName(const std::string& name) const {
    for (const RefPtr<Node>& child : getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child.get());
        if (widget && widget->getName() == name) {
            return widget;
        }
    }
    return nullptr;
}

namespace {
// Depth first, in child order: a match deep inside the first child wins over a second child that
// matches itself. Children that are not widgets are never returned, but their subtrees are still
// searched.
Widget* seekUnder(const Node* node, const std::string& name) {
    for (const RefPtr<Node>& child : node->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child.get());
        if (widget && widget->getName() == name) {
            return widget;
        }
        if (Widget* found = seekUnder(child.get(), name)) {
            return found;
        }
    }
    return nullptr;
}
}  // namespace

Widget* Widget::seekWidgetByName(Widget* root, const std::string& name) {
    if (!root) {
        return nullptr;
    }
    return root->getName() == name ? root : seekUnder(root, name);
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Cleared directly rather than through setHighlighted, so that onStateChanged runs once for
    // both flags.
    highlighted_ = false;
    onStateChanged();
}

bool Widget::hitTest(const Point& worldPoint) const {
    const Point local = convertToNodeSpace(worldPoint);
    if (!Rect(Point(), getContentSize()).containsPoint(local)) {
        return false;
    }
    // A point inside the widget still misses when a clipping layout at any level above cuts it
    // off. Each such layout tests the point in its own space.
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        const auto* layout = dynamic_cast<const Layout*>(ancestor);
        if (layout && layout->isClippingEnabled() &&
            !Rect(Point(), layout->getContentSize()).containsPoint(layout->convertToNodeSpace(worldPoint))) {
            return false;
        }
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch) {
    (void)touch;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    setHighlighted(hitTest(touch->getLocation()));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    const bool onWidget = hitTest(touch->getLocation());
    setHighlighted(false);
    fireTouchEvent(onWidget ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void Widget::onTouchCancelled(Touch* touch) {
    (void)touch;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Cancelled);
}

bool Widget::interceptsTouch(const Touch* touch) const {
    (void)touch;
    return false;
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touchListener_) {
        return;
    }
    // The listener may remove this widget (a close button closing its dialog).
    RefPtr<Widget> keepAlive(this);
    // Called through a copy, so the listener may replace or clear touchListener_ while it runs.
    TouchEventListener listener = touchListener_;
    listener(this, type);
}

Sprite* Widget::createPicture(const std::string& name, ImageSource source) {
    if (name.empty()) {
        return nullptr;
    }
    return source == ImageSource::Frame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        onStateChanged();
    }
}

}  // namespace engine
