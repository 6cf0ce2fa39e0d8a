#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// A cubic Bézier path: two control points and an end point (the start is the node's position).
struct BezierConfig {
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

}  // namespace engine
