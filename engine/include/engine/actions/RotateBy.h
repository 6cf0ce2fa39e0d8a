#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target by `degrees` (clockwise when positive) over `duration` seconds.
class RotateBy : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    RotateBy() = default;

    float change_ = 0;
    float start_ = 0;
};

}  // namespace engine
