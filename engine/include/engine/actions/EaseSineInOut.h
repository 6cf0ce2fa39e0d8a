#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts and ends slowly along a half sine: (1 - cos(progress x pi)) / 2.
class EaseSineInOut : public ActionEase {
public:
    // Null when `action` is null.
    static EaseSineInOut* create(ActionInterval* action);

    float ease(float progress) const override;

private:
    EaseSineInOut() = default;
};

}  // namespace engine
