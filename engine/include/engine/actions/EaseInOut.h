#pragma once

#include "engine/actions/EaseRateAction.h"

namespace engine {

// Starts and ends slowly: the ease-in curve on the first half, mirrored on the second.
class EaseInOut : public EaseRateAction {
public:
    // Null when `action` is null.
    static EaseInOut* create(ActionInterval* action, float rate);

    float ease(float progress) const override;

private:
    EaseInOut() = default;
};

}  // namespace engine
