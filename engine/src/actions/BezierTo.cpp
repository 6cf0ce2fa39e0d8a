/*
 * Runs the BezierBy curve through absolute points, turned into offsets when the action starts.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->absolute_ = config;
    action->autorelease();
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs start_, so the base start comes first. absolute_ stays unchanged, so a restart from
    // another position computes new offsets.
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

}  // namespace engine
