#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits `duration` seconds (in a sequence, between other actions).
class DelayTime : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static DelayTime* create(float duration);

private:
    DelayTime() = default;
};

}  // namespace engine
