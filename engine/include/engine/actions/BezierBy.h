#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/actions/BezierConfig.h"

namespace engine {

// Moves the target along a cubic Bézier path whose points are relative to its start, over `duration`
// seconds.
class BezierBy : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static BezierBy* create(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    BezierBy() = default;

    BezierConfig config_;
    Point start_;
};

}  // namespace engine
