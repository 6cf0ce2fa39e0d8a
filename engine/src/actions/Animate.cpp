/*
 * Shows an animation's frames on a Sprite target over a duration that covers all loops.
 * startWithTarget() notes the current frame when the animation asks for it to be restored,
 * update() maps progress to a frame index, and stop() puts the noted frame back before the base
 * class clears the target.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate::Animate() = default;

Animate::~Animate() = default;

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        return nullptr;
    }
    auto* animate = new Animate();
    animate->animation_ = animation;
    animate->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    animate->autorelease();
    return animate;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update after a start sets its frame.
    lastFrameShown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = animation_->getRestoreOriginalFrame() && sprite ? sprite->displayFrame() : nullptr;
}

void Animate::update(float progress) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) {
        return;
    }
    // Position inside the current loop; the very end shows the last frame.
    const float loops = static_cast<float>(std::max(1u, animation_->getLoops()));
    // With 2 loops of 4 frames, progress 0.625 gives 1.25, which is 0.25 into the second loop and
    // so frame 1. Progress 1 would wrap round to frame 0, hence its own case.
    const float loopProgress = progress >= 1 ? 1 : std::fmod(progress * loops, 1.0f);
    const int count = static_cast<int>(frames.size());
    const int shown = std::min(count - 1, static_cast<int>(loopProgress * count));
    if (shown != lastFrameShown_) {
        lastFrameShown_ = shown;
        sprite->setDisplayFrame(frames[shown]);
    }
}

void Animate::stop() {
    if (originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
            sprite->setDisplayFrame(originalFrame_);
        }
        originalFrame_ = nullptr;
    }
    ActionInterval::stop();
}

}  // namespace engine
