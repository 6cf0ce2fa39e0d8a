#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits `duration` seconds (in a sequence, between other actions).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

private:
    DelayTime() = default;
};

}  // namespace engine
