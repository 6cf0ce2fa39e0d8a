/*
 * Fades the target from the opacity it has when the action starts to a fixed end value.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->end_ = opacity;
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (target_) {
        // Worked in float so that a fade can go down too: 200 to 100 at progress 0.25 gives 175.
        const float value = start_ + (static_cast<float>(end_) - start_) * progress;
        target_->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
    }
}

}  // namespace engine
