#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the target by `delta` points over `duration` seconds.
class MoveBy : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static MoveBy* create(float duration, const Point& delta);

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    MoveBy() = default;

    Point delta_;
    Point start_;
};

}  // namespace engine
