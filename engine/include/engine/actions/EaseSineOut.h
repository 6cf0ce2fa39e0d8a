#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Ends slowly along a quarter sine: sin(progress x pi/2).
class EaseSineOut : public ActionEase {
public:
    // Null when `action` is null.
    static EaseSineOut* create(ActionInterval* action);

    float ease(float progress) const override;

private:
    EaseSineOut() = default;
};

}  // namespace engine
