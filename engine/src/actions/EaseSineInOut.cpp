/*
 * Eases an inner action at both ends along half a cosine wave.
 */
#include "engine/actions/EaseSineInOut.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    auto* ease = new EaseSineInOut();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

float EaseSineInOut::ease(float progress) const {
    // Halving brings the 0..2 range back to 0..1; progress 0.25 gives about 0.146.
    return 0.5f * (1.0f - std::cos(progress * kPi));
}

}  // namespace engine
