/*
 * Moves to a fixed point by turning it into an offset for MoveBy, whose update does the moving.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new MoveTo();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->end_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Must follow the base call, which sets `start_`.
    delta_ = end_ - start_;
}

}  // namespace engine
