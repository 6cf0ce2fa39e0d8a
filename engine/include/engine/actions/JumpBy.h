#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by `delta` points in `jumps` parabolic hops of `height` points over `duration`
// seconds.
class JumpBy : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static JumpBy* create(float duration, const Point& delta, float height, unsigned jumps);

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    JumpBy() = default;

    Point delta_;
    Point start_;
    float height_ = 0;
    unsigned jumps_ = 1;
};

}  // namespace engine
