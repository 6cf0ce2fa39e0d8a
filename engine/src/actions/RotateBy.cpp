/*
 * Turns the target by an angle, measured from the rotation it has when the action starts.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->change_ = degrees;
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float progress) {
    if (target_) {
        // The angle is not wrapped, so full turns are possible: from 30 by 720, halfway is 390.
        target_->setRotation(start_ + change_ * progress);
    }
}

}  // namespace engine
