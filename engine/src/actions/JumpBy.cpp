/*
 * Moves the target along a straight line while adding a row of equal hops. The path is computed
 * from the position saved at the start, so updates do not accumulate error.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned jumps) {
    auto* action = new JumpBy();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->delta_ = delta;
    action->height_ = height;
    // Zero jumps would leave `hop` at 0 and the path flat, so at least one is made.
    action->jumps_ = jumps == 0 ? 1 : jumps;
    action->autorelease();
    return action;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float progress) {
    if (!target_) {
        return;
    }
    // Each hop is a parabola peaking at `height_` halfway through it.
    const float hop = std::fmod(progress * jumps_, 1.0f);
    // With two jumps, progress 0.25 gives hop 0.5 and the full height; the end has no lift.
    const float lift = progress >= 1 ? 0 : height_ * 4 * hop * (1 - hop);
    target_->setPosition(start_.x + delta_.x * progress, start_.y + delta_.y * progress + lift);
}

}  // namespace engine
