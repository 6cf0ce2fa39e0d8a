#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class SpriteFrame;

// A flip-book: sprite frames shown in turn, each for `delayPerUnit` seconds, `loops` times over.
// Animate plays it on a sprite.
class Animation : public Ref {
public:
    // A new autoreleased, empty animation.
    static Animation* create();
    // A new autoreleased animation of `frames` (null entries skipped), `delayPerUnit` seconds each.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    // Appends a frame (ignored when null).
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Whether the sprite gets back the frame it showed before the animation, when it ends.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    // Length of one loop, in seconds.
    float getDuration() const;

private:
    Animation();
    ~Animation() override;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
