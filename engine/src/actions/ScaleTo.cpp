/*
 * Takes the target from the scale it has at the start to a fixed scale, with each axis
 * interpolated on its own.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a reused action sets out from the scale of that moment.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (target_) {
        // From 1 to 3, progress 0.25 gives 1.5.
        target_->setScaleX(startX_ + (endX_ - startX_) * progress);
        target_->setScaleY(startY_ + (endY_ - startY_) * progress);
    }
}

}  // namespace engine
