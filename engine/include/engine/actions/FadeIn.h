#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Raises the target's opacity from 0 to 255 over `duration` seconds.
class FadeIn : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static FadeIn* create(float duration);

    void update(float progress) override;

private:
    FadeIn() = default;
};

}  // namespace engine
