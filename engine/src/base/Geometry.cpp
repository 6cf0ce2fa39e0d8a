/*
 * Holds the parts of the 2D geometry types that need more than a line: a vector's length, and
 * building and inverting affine transforms.
 */
#include "engine/base/Geometry.h"

#include <cmath>

namespace engine {

float Point::length() const {
    return std::sqrt(x * x + y * y);
}

AffineTransform AffineTransform::rotation(float radians) {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // The values are a, b, c, d, tx, ty. A quarter turn gives about {0, 1, -1, 0, 0, 0}.
    return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::inverse() const {
    const float determinant = a * d - b * c;
    // A transform that flattens the plane has no inverse; the identity stands in, so callers get
    // no division by zero and no error either.
    if (determinant == 0) {
        return identity();
    }
    const float k = 1.0f / determinant;
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
