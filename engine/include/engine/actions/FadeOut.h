#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Lowers the target's opacity from 255 to 0 over `duration` seconds.
class FadeOut : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static FadeOut* create(float duration);

    void update(float progress) override;

private:
    FadeOut() = default;
};

}  // namespace engine
