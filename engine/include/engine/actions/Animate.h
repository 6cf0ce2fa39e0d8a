#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Animation;
class SpriteFrame;

// Plays an animation on a sprite target (other targets are left alone): lasts the animation's loop
// length times its loops.
class Animate : public ActionInterval {
public:
    // Null when `animation` is null.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

    Animation* getAnimation() const { return animation_; }

private:
    Animate();
    ~Animate() override;

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int lastFrameShown_ = -1;
};

}  // namespace engine
