#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

// Moves the target to `position` (points in its parent's space) over `duration` seconds.
class MoveTo : public MoveBy {
public:
    // Null when `duration` is negative or not a number.
    static MoveTo* create(float duration, const Point& position);

    void startWithTarget(Node* target) override;

private:
    MoveTo() = default;

    Point end_;
};

}  // namespace engine
