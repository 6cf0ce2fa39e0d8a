/*
 * Wraps an interval action and bends its progress by an inverse power curve.
 */
#include "engine/actions/EaseOut.h"

#include <cmath>

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseOut();
    if (!ease->initWithAction(action, rate)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseOut::ease(float progress) const {
    // At rate 2, progress 0.25 gives 0.5.
    return std::pow(progress, 1 / getRate());
}

}  // namespace engine
