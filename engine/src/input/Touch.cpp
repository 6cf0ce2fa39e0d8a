/*
 * Tracks one touch's start, previous and current positions; setTouchInfo shifts current into
 * previous at each update.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(int id) {
    auto* touch = new Touch(id);
    touch->autorelease();
    return touch;
}

void Touch::setTouchInfo(const Point& location, const Point& locationInView) {
    if (!started_) {
        started_ = true;
        startLocation_ = location;
        previousLocation_ = location;
        previousLocationInView_ = locationInView;
    } else {
        // Must run before location_ is overwritten below, or previous would equal current.
        previousLocation_ = location_;
        previousLocationInView_ = locationInView_;
    }
    location_ = location;
    locationInView_ = locationInView;
}

}  // namespace engine
