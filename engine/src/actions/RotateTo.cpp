#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->end_ = degrees;
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Turn at most half a turn either way, and end on exactly the angle asked for: the start becomes
    // the current angle's equivalent that lies within half a turn of the end.
    change_ = std::fmod(end_ - target->getRotation(), 360.0f);
    if (change_ > 180) {
        change_ -= 360;
    }
    if (change_ < -180) {
        change_ += 360;
    }
    start_ = end_ - change_;
}

void RotateTo::update(float progress) {
    if (target_) {
        target_->setRotation(start_ + change_ * progress);
    }
}

}  // namespace engine
