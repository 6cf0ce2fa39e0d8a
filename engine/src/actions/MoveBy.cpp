/*
 * Shifts the target by an offset, measured from the position it has when the action starts.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* action = new MoveBy();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->delta_ = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float progress) {
    if (target_) {
        // Computed from the saved start, not the current position, so any change made to the
        // position meanwhile is overwritten.
        target_->setPosition(start_ + delta_ * progress);
    }
}

}  // namespace engine
