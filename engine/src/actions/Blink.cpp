/*
 * Switches a node's visibility on and off over the duration, and puts back the visibility it had
 * at the start, both at full progress and on stop().
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned times) {
    auto* action = new Blink();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    // At least 1, because update() divides by it.
    action->times_ = times == 0 ? 1 : times;
    action->autorelease();
    return action;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float progress) {
    if (!target_) {
        return;
    }
    if (progress >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is hidden for its first half and shown for its second.
    const float slice = 1.0f / times_;
    const float within = std::fmod(progress, slice);
    // With 2 blinks a slice is 0.5: progress 0.6 leaves 0.1, hidden, and 0.8 leaves 0.3, shown.
    target_->setVisible(within > slice / 2);
}

void Blink::stop() {
    if (target_) {
        target_->setVisible(originalVisible_);
    }
    ActionInterval::stop();
}

}  // namespace engine
