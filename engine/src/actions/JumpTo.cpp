/*
 * Hops to a fixed point by turning it into an offset for JumpBy, whose update does the moving.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned jumps) {
    auto* action = new JumpTo();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->end_ = position;
    action->height_ = height;
    action->jumps_ = jumps == 0 ? 1 : jumps;
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which sets `start_`: from x 10 to x 50 the offset is 40.
    delta_ = end_ - start_;
}

}  // namespace engine
