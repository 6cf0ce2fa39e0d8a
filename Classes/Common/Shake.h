#pragma once

#include "engine/actions/ActionInterval.h"

// Jitters its target around the position it had at the start, with a random offset that grows from
// nothing to the full strength over the duration; puts the target back when it ends or is stopped.
class Shake : public engine::ActionInterval {
public:
    // The same as createWithStrength(duration, strength, strength).
    static Shake* create(float duration, float strength);
    // A new autoreleased shake of `duration` seconds with the largest offsets in points; nothing when
    // the duration is refused.
    static Shake* createWithStrength(float duration, float strengthX, float strengthY);
    // Sets up the duration and the strengths; false when the duration is refused.
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void update(float progress) override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;

protected:
    Shake() = default;
    ~Shake() override = default;

private:
    float initialX_ = 0;
    float initialY_ = 0;
    float strengthX_ = 0;
    float strengthY_ = 0;
};
