/*
 * Wraps an interval action and bends its progress by a power curve.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    if (!ease->initWithAction(action, rate)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseIn::ease(float progress) const {
    // At rate 2, progress 0.5 gives 0.25.
    return std::pow(progress, getRate());
}

}  // namespace engine
