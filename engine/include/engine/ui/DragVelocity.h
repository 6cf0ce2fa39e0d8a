#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// How fast a finger moves, in points a second, smoothed over its last few moves: scroll views keep
// coasting and page views turn on a flick with it. Times are the frame clock's (frames run times
// the frame interval), so scripted runs give the same result every time.
class DragVelocity {
public:
    // Starts again at `location` (design points), at rest.
    void start(const Point& location);
    // Records the finger at `location` now.
    void record(const Point& location);
    // The velocity as the finger lifts: zero when it rested longer than kRestSeconds before.
    Point atRelease() const;

    static constexpr float kRestSeconds = 0.1f;

private:
    static double now();

    Point last_;
    double lastTime_ = 0;
    Point velocity_;
};

}  // namespace engine
