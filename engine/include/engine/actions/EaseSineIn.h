#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts slowly along a quarter sine: 1 - cos(progress x pi/2).
class EaseSineIn : public ActionEase {
public:
    // Null when `action` is null.
    static EaseSineIn* create(ActionInterval* action);

    float ease(float progress) const override;

private:
    EaseSineIn() = default;
};

}  // namespace engine
