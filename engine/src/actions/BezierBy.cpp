/*
 * Moves a node along a cubic Bézier curve whose points are offsets from where the node stood at
 * the start. Each update works the position out from start_, so moves made by other code meanwhile
 * are overwritten.
 */
#include "engine/actions/BezierBy.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {

// One coordinate of a cubic Bézier curve from `a` through controls `b`, `c` to `d` at `t`.
float cubic(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    // At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8, which add up to 1.
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->config_ = config;
    action->autorelease();
    return action;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float progress) {
    if (!target_) {
        return;
    }
    const float x =
        cubic(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, progress);
    const float y =
        cubic(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, progress);
    target_->setPosition(start_.x + x, start_.y + y);
}

}  // namespace engine
