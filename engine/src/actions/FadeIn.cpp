/*
 * Drives the target's opacity from 0 to 255, whatever it was before.
 */
#include "engine/actions/FadeIn.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

void FadeIn::update(float progress) {
    if (target_) {
        // Rounded, not truncated: progress 0.5 gives 127.5, which becomes 128.
        target_->setOpacity(static_cast<std::uint8_t>(std::lround(255.0f * progress)));
    }
}

}  // namespace engine
