#pragma once

#include "engine/actions/EaseRateAction.h"

namespace engine {

// Starts slowly: progress^rate.
class EaseIn : public EaseRateAction {
public:
    // Null when `action` is null.
    static EaseIn* create(ActionInterval* action, float rate);

    float ease(float progress) const override;

private:
    EaseIn() = default;
};

}  // namespace engine
