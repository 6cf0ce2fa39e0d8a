#pragma once

#include "engine/actions/ScaleTo.h"

namespace engine {

// Multiplies the target's scale by `factor` (or `factorX`, `factorY`) over `duration` seconds.
class ScaleBy : public ScaleTo {
public:
    // Null when `duration` is negative or not a number.
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

private:
    ScaleBy() = default;

    float factorX_ = 1;
    float factorY_ = 1;
};

}  // namespace engine
