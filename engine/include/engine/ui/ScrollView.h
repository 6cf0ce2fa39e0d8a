#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/DragVelocity.h"
#include "engine/ui/Layout.h"

namespace engine {

// Which way a scroll view moves its content.
enum class ScrollDirection { Vertical, Horizontal };

// A clipping panel whose children live on a larger inner container that the finger drags along one
// axis, kept within the view's edges. Children added to the scroll view go to the inner container,
// whose origin is its bottom-left corner; it starts scrolled to its top (vertical) or left
// (horizontal) edge. Touch-enabled from the start; takes over a touch that began on a widget inside
// it once the finger has moved kDragThreshold points along the axis. Released while moving, the
// content coasts on, slowing down, until it stops or meets an edge.
class ScrollView : public Layout {
public:
    static constexpr float kDragThreshold = 8;
    // Coasting slows by this factor each second; below kMinCoastSpeed points a second it stops.
    static constexpr float kCoastDecayPerSecond = 0.02f;
    static constexpr float kMinCoastSpeed = 20;

    // A new autoreleased vertical scroll view; null when init fails.
    static ScrollView* create();
    bool init() override;

    void setDirection(ScrollDirection direction);
    ScrollDirection getDirection() const { return direction_; }
    // Sets the inner container's size in points (never smaller than the view) and scrolls back to
    // the top (or left) edge.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // The container the children live on (never null).
    Layout* getInnerContainer() const { return inner_; }
    // Scrolls at once to an edge.
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();

    // Children go to the inner container.
    using Layout::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    // Looks among the inner container's widgets.
    Widget* getChildByName(const std::string& name) const override;
    void setContentSize(const Size& size) override;

    void update(float dt) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    bool interceptsTouch(const Touch* touch) const override;
    // Whether the content is coasting after a release.
    bool isCoasting() const { return coasting_; }

protected:
    ScrollView() = default;

private:
    // Moves the inner container to `position`, kept within the edges.
    void moveInnerTo(Point position);
    void startCoasting(const Point& velocity);
    void stopCoasting();

    ScrollDirection direction_ = ScrollDirection::Vertical;
    RefPtr<Layout> inner_;
    Point dragStartTouch_;
    Point dragStartInner_;
    DragVelocity velocity_;
    bool coasting_ = false;
    float coastSpeed_ = 0;  // points a second along the axis, signed
};

}  // namespace engine
