#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the target to `degrees` (clockwise) over `duration` seconds, the short way round.
class RotateTo : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static RotateTo* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    RotateTo() = default;

    float end_ = 0;
    float start_ = 0;
    float change_ = 0;
};

}  // namespace engine
