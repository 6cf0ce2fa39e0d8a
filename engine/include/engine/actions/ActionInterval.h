#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action spread over its duration: each step adds the frame time and calls update(progress) with
// the elapsed share of the duration, 0 to 1 (exactly 1 on the last step). The game subclasses it:
// override startWithTarget (calling the base first), update and, to put things back, stop.
class ActionInterval : public FiniteTimeAction {
public:
    // Sets the duration in seconds; false (and nothing set) when it is negative or not a number.
    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Seconds since the action started.
    float getElapsed() const { return elapsed_; }

protected:
    // Frame times add up in single precision: reaching the end within this many seconds counts as
    // reaching it, so that a fixed 1/60 s step ends a 0.5 s action on its 30th frame.
    static constexpr float kTimeEpsilon = 1e-4f;

    ActionInterval() = default;

private:
    float elapsed_ = 0;
};

}  // namespace engine
