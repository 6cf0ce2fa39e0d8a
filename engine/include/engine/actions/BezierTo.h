#pragma once

#include "engine/actions/BezierBy.h"

namespace engine {

// Moves the target along a cubic Bézier path given in its parent's space, over `duration` seconds.
class BezierTo : public BezierBy {
public:
    // Null when `duration` is negative or not a number.
    static BezierTo* create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;

private:
    BezierTo() = default;

    BezierConfig absolute_;
};

}  // namespace engine
