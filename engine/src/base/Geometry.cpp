#include "engine/base/Geometry.h"

#include <cmath>

namespace engine {

float Point::length() const { return std::sqrt(x * x + y * y); }

}  // namespace engine
