/*
 * Eases an inner action in along a quarter of a cosine wave.
 */
#include "engine/actions/EaseSineIn.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    auto* ease = new EaseSineIn();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineIn::ease(float progress) const {
    // Progress 0 gives 0, 0.5 gives about 0.293 and 1 gives 1.
    return 1.0f - std::cos(progress * kPi / 2);
}

}  // namespace engine
