#pragma once

#include "engine/actions/JumpBy.h"

namespace engine {

// Jumps the target to `position` in `jumps` hops of `height` points over `duration` seconds.
class JumpTo : public JumpBy {
public:
    // Null when `duration` is negative or not a number.
    static JumpTo* create(float duration, const Point& position, float height, unsigned jumps);

    void startWithTarget(Node* target) override;

private:
    JumpTo() = default;

    Point end_;
};

}  // namespace engine
