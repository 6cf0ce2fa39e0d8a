#pragma once

#include "engine/actions/EaseRateAction.h"

namespace engine {

// Ends slowly: progress^(1/rate).
class EaseOut : public EaseRateAction {
public:
    // Null when `action` is null.
    static EaseOut* create(ActionInterval* action, float rate);

    float ease(float progress) const override;

private:
    EaseOut() = default;
};

}  // namespace engine
