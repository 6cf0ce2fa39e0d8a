/*
 * A list of sprite frames with one delay for each frame and a loop count, filled at creation or
 * frame by frame; null frames are left out.
 */
#include "engine/actions/Animation.h"

#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation::Animation() = default;

Animation::~Animation() = default;

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) {
        frames_.emplace_back(frame);
    }
}

// Covers a single loop: 5 frames at a delay of 0.1 give 0.5, whatever loops_ holds.
float Animation::getDuration() const {
    return delayPerUnit_ * static_cast<float>(frames_.size());
}

}  // namespace engine
