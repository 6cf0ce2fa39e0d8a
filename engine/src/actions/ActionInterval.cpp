/*
 * Turns elapsed seconds into a progress from 0 to 1 for update().
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ActionInterval::initWithDuration(float seconds) {
    // The negated comparison also rejects NaN.
    if (!(seconds >= 0) || std::isinf(seconds)) {
        return false;
    }
    duration_ = seconds;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += std::max(0.0f, dt);
    // Asking isDone() first avoids dividing by a zero duration and makes the last progress exactly
    // 1.
    update(isDone() ? 1.0f : std::min(1.0f, elapsed_ / duration_));
}

bool ActionInterval::isDone() const {
    return elapsed_ + kTimeEpsilon >= duration_;
}

}  // namespace engine
