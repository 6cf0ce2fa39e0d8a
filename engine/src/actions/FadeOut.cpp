/*
 * Drives the target's opacity from 255 to 0, whatever it was before.
 */
#include "engine/actions/FadeOut.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

void FadeOut::update(float progress) {
    if (target_) {
        // Rounded, not truncated: progress 0.25 gives 191.25, which becomes 191.
        target_->setOpacity(static_cast<std::uint8_t>(std::lround(255.0f * (1 - progress))));
    }
}

}  // namespace engine
