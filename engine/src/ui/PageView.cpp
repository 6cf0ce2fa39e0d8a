/*
 * Lays pages of the view's own size side by side and moves the whole row through one number,
 * offset_, the x position of page 0. A touch drags that offset; when it ends, settle() picks a
 * page and scrollToPage() starts an animation that update() carries to its end. currentPage_ is
 * the page being aimed at, while restedPage_ is the one the row last came to rest on, and
 * comparing them on arrival decides whether the listener is told.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace engine {

PageView* PageView::create() {
    auto* view = new PageView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PageView::init() {
    if (!Layout::init()) {
        return false;
    }
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::addPage(Layout* page) {
    insertPage(page, pages_.size());
}

void PageView::insertPage(Layout* page, std::size_t index) {
    if (!page) {
        return;
    }
    // An index past the end appends the page.
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index), page);
    page->setAnchorPoint(Point(0, 0));
    page->setContentSize(getContentSize());
    Node::addChild(page, 0, page->getTag());
    // With B of A, B, C shown at width 300, inserting at 0 moves B to index 2, so currentPage_
    // goes from 1 to 2 and the offset from -300 to -600. The first page of an empty view is left
    // out, since it is itself the current page at 0.
    if (index <= currentPage_ && pages_.size() > 1) {
        ++currentPage_;  // the page shown stays in view
        ++restedPage_;
    }
    offset_ = restingOffset(currentPage_);
    placePages();
}

void PageView::removePage(Layout* page) {
    const auto found = std::find_if(pages_.begin(), pages_.end(),
                                    [page](const RefPtr<Layout>& each) { return each.get() == page; });
    if (found != pages_.end()) {
        removePageAtIndex(static_cast<std::size_t>(found - pages_.begin()));
    }
}

void PageView::removePageAtIndex(std::size_t index) {
    if (index >= pages_.size()) {
        return;
    }
    // The page leaves the tree before the erase, because afterwards pages_[index] would be the
    // next page or none.
    Node::removeChild(pages_[index], true);
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing a page before the current one shifts the index down with its page. Removing the
    // current one shows its successor, or the new last page when there is none. restedPage_ is
    // shifted too, so the two indexes stay comparable.
    const std::size_t last = pages_.empty() ? 0 : pages_.size() - 1;
    if (index < currentPage_) {
        --currentPage_;
    }
    currentPage_ = std::min(currentPage_, last);
    restedPage_ = std::min(restedPage_ > index ? restedPage_ - 1 : restedPage_, last);
    offset_ = restingOffset(currentPage_);
    placePages();
}

Layout* PageView::getPage(std::size_t index) const {
    return index < pages_.size() ? pages_[index].get() : nullptr;
}

void PageView::scrollToPage(std::size_t index) {
    if (pages_.empty()) {
        return;
    }
    // The target becomes current at once, before anything moves. Starting from the present offset_
    // lets a call redirect a running scroll without a jump; the clock restarts, but the update is
    // not scheduled twice.
    currentPage_ = std::min(index, pages_.size() - 1);
    scrollFrom_ = offset_;
    scrollElapsed_ = 0;
    if (!scrolling_) {
        scrolling_ = true;
        scheduleUpdate();
    }
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    for (const RefPtr<Layout>& page : pages_) {
        page->setContentSize(size);
    }
    // Resting offsets are multiples of the width, so without this a resize would leave the row
    // between two pages.
    offset_ = restingOffset(currentPage_);
    placePages();
}

void PageView::update(float dt) {
    if (!scrolling_) {
        return;
    }
    scrollElapsed_ += dt;
    // The cap makes a long last frame land exactly on the page. Half the time covers three
    // quarters of the way: 1 - 0.5 * 0.5 = 0.75.
    const float progress = std::min(1.0f, scrollElapsed_ / kScrollDuration);
    const float eased = 1 - (1 - progress) * (1 - progress);  // slows down as it arrives
    offset_ = scrollFrom_ + (restingOffset(currentPage_) - scrollFrom_) * eased;
    placePages();
    if (progress < 1) {
        return;
    }
    // The state is final before the listener runs, so the listener can start another scroll.
    // Returning to the page last rested on sends no event.
    scrolling_ = false;
    unscheduleUpdate();
    if (restedPage_ != currentPage_) {
        restedPage_ = currentPage_;
        if (pageListener_) {
            RefPtr<PageView> keepAlive(this);  // the listener may close the view
            // A copy, so the function being called survives if it replaces pageListener_.
            PageEventListener listener = pageListener_;
            listener(this, PageViewEventType::Turning);
        }
    }
}

bool PageView::onTouchBegan(Touch* touch) {
    if (scrolling_) {
        scrolling_ = false;  // the finger catches the pages where they are
        unscheduleUpdate();
    }
    // Uses where the finger first went down, so that a drag taken over from a child counts the
    // distance already covered.
    dragStartTouchX_ = touch->getStartLocation().x;
    dragStartOffset_ = offset_;
    velocity_.start(touch->getLocation());
    return Widget::onTouchBegan(touch);
}

void PageView::onTouchMoved(Touch* touch) {
    const float width = getContentSize().width;
    const float leftmost = restingOffset(pages_.empty() ? 0 : pages_.size() - 1);
    // Allows half a page of overshoot at both ends: three pages of width 300 give the range -750
    // to 150.
    offset_ = std::clamp(dragStartOffset_ + touch->getLocation().x - dragStartTouchX_,
                         leftmost - width * 0.5f, width * 0.5f);
    placePages();
    velocity_.record(touch->getLocation());
    Widget::onTouchMoved(touch);
}

void PageView::onTouchEnded(Touch* touch) {
    settle(velocity_.atRelease().x);
    Widget::onTouchEnded(touch);
}

void PageView::onTouchCancelled(Touch* touch) {
    settle(velocity_.atRelease().x);
    Widget::onTouchCancelled(touch);
}

bool PageView::interceptsTouch(const Touch* touch) const {
    return std::fabs(touch->getLocation().x - touch->getStartLocation().x) >= kDragThreshold;
}

void PageView::settle(float speed) {
    const float width = getContentSize().width;
    if (pages_.empty() || width <= 0) {
        return;
    }
    const float dragged = offset_ - restingOffset(currentPage_);
    // A flick counts only in the direction the pages were dragged.
    const bool flicked = std::fabs(speed) >= kFlickSpeed && std::fabs(dragged) >= kDragThreshold &&
                         (speed < 0) == (dragged < 0);
    long target = std::lround(-offset_ / width);
    // A drag short of halfway rounds back to the current page, but a flick or a long enough drag
    // still turns one page. At width 300 on page 1, offset -400 gives lround(1.33) = 1 and dragged
    // = -100, so a flick to the left makes the target 2. A drag that already rounds to another
    // page gets no extra step.
    if (target == static_cast<long>(currentPage_) &&
        (flicked || std::fabs(dragged) > width * kTurnFraction)) {
        target += dragged < 0 ? 1 : -1;
    }
    // Clamping while the value is still signed matters: a flick back from page 0 gives -1, which
    // would become a huge std::size_t.
    scrollToPage(static_cast<std::size_t>(std::clamp(target, 0L, static_cast<long>(pages_.size()) - 1)));
}

float PageView::restingOffset(std::size_t page) const {
    return -static_cast<float>(page) * getContentSize().width;
}

void PageView::placePages() {
    const float width = getContentSize().width;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setPosition(offset_ + static_cast<float>(i) * width, 0);
    }
}

}  // namespace engine
