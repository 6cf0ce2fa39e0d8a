/*
 * Computes vector lengths, rotations, transformed bounding boxes and inverse maps, for transforms
 * where x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Point::length() const {
    return std::sqrt(x * x + y * y);
}

AffineTransform AffineTransform::rotation(float radians) {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

// All four corners are needed because a rotation can make any of them the extreme one: a 2 by 1
// box at the origin, turned a quarter, gives Rect(-1, 0, 1, 2).
Rect AffineTransform::applyToBox(const Rect& rect) const {
    const float right = rect.origin.x + rect.size.width;
    const float top = rect.origin.y + rect.size.height;
    const Point corners[] = {apply(rect.origin), apply(Point(right, rect.origin.y)),
                             apply(Point(rect.origin.x, top)), apply(Point(right, top))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverse() const {
    const float determinant = a * d - b * c;
    // Only an exact zero falls back to the identity; this also avoids the division by zero below.
    if (determinant == 0) {
        return identity();
    }
    const float k = 1.0f / determinant;
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
