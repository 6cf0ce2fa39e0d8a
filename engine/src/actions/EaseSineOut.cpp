/*
 * Eases an inner action out along a quarter of a sine wave.
 */
#include "engine/actions/EaseSineOut.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    auto* ease = new EaseSineOut();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineOut::ease(float progress) const {
    // Progress 0 gives 0, 0.5 gives about 0.707 and 1 gives 1.
    return std::sin(progress * kPi / 2);
}

}  // namespace engine
