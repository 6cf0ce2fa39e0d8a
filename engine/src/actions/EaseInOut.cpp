/*
 * Eases an inner action at both ends, with one power curve per half.
 */
#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseInOut();
    if (!ease->initWithAction(action, rate)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseInOut::ease(float progress) const {
    const float doubled = progress * 2;
    if (doubled < 1) {
        return 0.5f * std::pow(doubled, getRate());
    }
    // Mirrors the first half: at rate 2, progress 0.75 gives 1 - 0.5 * 0.25 = 0.875.
    return 1.0f - 0.5f * std::pow(2 - doubled, getRate());
}

}  // namespace engine
