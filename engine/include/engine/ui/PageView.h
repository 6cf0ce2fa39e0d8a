#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/DragVelocity.h"
#include "engine/ui/Layout.h"

namespace engine {

// What a page view tells its page listener.
enum class PageViewEventType {
    Turning = 0,  // the view came to rest on another page
};

// A clipping panel showing one of its pages (panels of the view's size side by side) at a time.
// A horizontal swipe drags the pages; on release the view turns to the next or previous page when
// the drag went past kTurnFraction of the width or ended in a flick (kFlickSpeed points a second),
// otherwise it settles back. Touch-enabled from the
// start; takes over a touch that began on a widget on a page once the finger has moved
// kDragThreshold points sideways.
class PageView : public Layout {
public:
    using PageEventListener = std::function<void(Ref* sender, PageViewEventType type)>;
    static constexpr float kDragThreshold = 8;
    static constexpr float kTurnFraction = 0.25f;
    static constexpr float kFlickSpeed = 400;
    // Seconds a turn (or a settle) takes.
    static constexpr float kScrollDuration = 0.25f;

    // A new autoreleased page view without pages; null when init fails.
    static PageView* create();
    bool init() override;

    // Appends `page` (resized to the view); null is ignored.
    void addPage(Layout* page);
    // Inserts `page` before `index` (appends when `index` is past the end); null is ignored.
    void insertPage(Layout* page, std::size_t index);
    void removePage(Layout* page);
    void removePageAtIndex(std::size_t index);
    std::size_t getPageCount() const { return pages_.size(); }
    // The page at `index`, or null when out of range.
    Layout* getPage(std::size_t index) const;
    const std::vector<RefPtr<Layout>>& getPages() const { return pages_; }

    // Turns (animated) to the page at `index`, clamped to the pages there are. The current index
    // changes at once; the page listener hears Turning when the view comes to rest.
    void scrollToPage(std::size_t index);
    // The page being shown or turned to (0 when there are no pages).
    std::size_t getCurPageIndex() const { return currentPage_; }
    // Sends page events to `listener` (replacing an earlier one; empty removes it).
    void addEventListenerPageView(PageEventListener listener) { pageListener_ = std::move(listener); }

    void setContentSize(const Size& size) override;
    void update(float dt) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    bool interceptsTouch(const Touch* touch) const override;

protected:
    PageView() = default;

private:
    void placePages();
    // Turns or settles back after the finger lifted moving at `speed` points a second (x).
    void settle(float speed);
    float restingOffset(std::size_t page) const;

    std::vector<RefPtr<Layout>> pages_;
    std::size_t currentPage_ = 0;
    std::size_t restedPage_ = 0;  // the page the view last came to rest on
    float offset_ = 0;            // x of page 0, points; -index × width at rest
    float dragStartTouchX_ = 0;
    float dragStartOffset_ = 0;
    DragVelocity velocity_;
    bool scrolling_ = false;
    float scrollFrom_ = 0;
    float scrollElapsed_ = 0;
    PageEventListener pageListener_;
};

}  // namespace engine
