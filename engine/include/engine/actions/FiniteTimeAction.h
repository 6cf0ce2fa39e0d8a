#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a known duration, in seconds (0 for an instant action).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0;
};

}  // namespace engine
