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
    // Start from the equivalent angle in (-360, 360) and turn at most half a turn either way.
    start_ = std::fmod(target->getRotation(), 360.0f);
    change_ = std::fmod(end_ - start_, 360.0f);
    if (change_ > 180) {
        change_ -= 360;
    }
    if (change_ < -180) {
        change_ += 360;
    }
}

void RotateTo::update(float progress) {
    if (target_) {
        target_->setRotation(start_ + change_ * progress);
    }
}

}  // namespace engine
