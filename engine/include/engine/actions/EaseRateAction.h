#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// An easing curve shaped by a power `rate` (1 is linear).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    EaseRateAction() = default;
    bool initWithAction(ActionInterval* action, float rate);

private:
    float rate_ = 1;
};

}  // namespace engine
