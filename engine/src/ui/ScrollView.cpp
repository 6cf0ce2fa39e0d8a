/*
 * Scrolls content along one axis by moving inner_, a Layout that holds the children added to the
 * view. A drag moves inner_ with the finger, the end of the touch may start a coast that update()
 * slows down, and a new touch stops it. Positions go through moveInnerTo(), which keeps inner_
 * covering the view. The top of the content is shown at the lowest y and the bottom at 0.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace engine {

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    inner_ = Layout::create();
    // Node::addChild() is named outright because this class's own addChild() forwards to inner_
    // and would add inner_ to itself.
    Node::addChild(inner_, 0, kInvalidTag);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setDirection(ScrollDirection direction) {
    direction_ = direction;
    // Applying the same size again sends the content to its start in the new direction.
    setInnerContainerSize(getInnerContainerSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // The container is at least as large as the view: 0 by 500 in a 300 by 200 view becomes 300 by
    // 500. Setting the size also gives up the scroll position, since a jump to the start follows.
    inner_->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    if (direction_ == ScrollDirection::Vertical) {
        jumpToTop();
    } else {
        jumpToLeft();
    }
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::jumpToTop() {
    // A view 200 high with content 500 high gives y = -300.
    moveInnerTo(Point(0, getContentSize().height - getInnerContainerSize().height));
}
void ScrollView::jumpToBottom() {
    moveInnerTo(Point(0, 0));
}
void ScrollView::jumpToLeft() {
    moveInnerTo(Point(0, 0));
}
void ScrollView::jumpToRight() {
    moveInnerTo(Point(getContentSize().width - getInnerContainerSize().width, 0));
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    inner_->addChild(child, zOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Children added through addChild() have inner_ as their parent, not the view, so the parent
    // decides where to remove from.
    if (child && child->getParent() == inner_.get()) {
        inner_->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

Widget* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // inner_ is null until init() creates it, and a size may be set before that.
    if (inner_) {
        setInnerContainerSize(getInnerContainerSize());
    }
}

bool ScrollView::onTouchBegan(Touch* touch) {
    stopCoasting();  // the finger catches the content where it is
    // A drag taken over from a widget inside starts where the finger first went down.
    dragStartTouch_ = touch->getStartLocation();
    dragStartInner_ = inner_->getPosition();
    velocity_.start(touch->getLocation());
    return Widget::onTouchBegan(touch);
}

void ScrollView::onTouchMoved(Touch* touch) {
    // Measured from the start of the drag instead of summing steps, so after the finger has gone
    // beyond an edge the content moves again only once the finger is back at the matching place.
    const Point moved = touch->getLocation() - dragStartTouch_;
    if (direction_ == ScrollDirection::Vertical) {
        moveInnerTo(Point(0, dragStartInner_.y + moved.y));
    } else {
        moveInnerTo(Point(dragStartInner_.x + moved.x, 0));
    }
    velocity_.record(touch->getLocation());
    Widget::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    startCoasting(velocity_.atRelease());
    Widget::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    startCoasting(velocity_.atRelease());
    Widget::onTouchCancelled(touch);
}

void ScrollView::startCoasting(const Point& velocity) {
    // Only the speed along the scroll direction counts. A slow release leaves the content where it
    // was dropped.
    coastSpeed_ = direction_ == ScrollDirection::Vertical ? velocity.y : velocity.x;
    if (std::fabs(coastSpeed_) < kMinCoastSpeed) {
        return;
    }
    if (!coasting_) {
        coasting_ = true;
        scheduleUpdate();
    }
}

void ScrollView::stopCoasting() {
    if (coasting_) {
        coasting_ = false;
        unscheduleUpdate();
    }
}

void ScrollView::update(float dt) {
    if (!coasting_) {
        return;
    }
    // Kept for comparison after the move: at an edge the clamp leaves the position unchanged, and
    // that is how the end of the content is noticed.
    const Point before = inner_->getPosition();
    const float step = coastSpeed_ * dt;
    moveInnerTo(direction_ == ScrollDirection::Vertical ? before + Point(0, step) : before + Point(step, 0));
    // Raising the factor to the power dt makes the slowdown independent of the frame rate: two
    // frames of 0.5 seconds reduce the speed as much as one of 1 second.
    coastSpeed_ *= std::pow(kCoastDecayPerSecond, dt);
    if (std::fabs(coastSpeed_) < kMinCoastSpeed || inner_->getPosition() == before) {
        stopCoasting();  // slowed down, or stopped by an edge
    }
}

bool ScrollView::interceptsTouch(const Touch* touch) const {
    const Point moved = touch->getLocation() - touch->getStartLocation();
    // Only movement along the scroll direction counts, so a sideways drag in a vertical view stays
    // available to a PageView around it.
    return std::fabs(direction_ == ScrollDirection::Vertical ? moved.y : moved.x) >= kDragThreshold;
}

void ScrollView::moveInnerTo(Point position) {
    const Size& view = getContentSize();
    const Size& inner = getInnerContainerSize();
    // The inner container never leaves a gap at either edge of the view.
    position.x = std::clamp(position.x, std::min(0.0f, view.width - inner.width), 0.0f);
    // The min() keeps the lower bound from exceeding the upper one, which std::clamp() requires.
    // View 200 with content 500 allows -300 to 0; equal heights allow only 0.
    position.y = std::clamp(position.y, std::min(0.0f, view.height - inner.height), 0.0f);
    inner_->setPosition(position);
}

}  // namespace engine
