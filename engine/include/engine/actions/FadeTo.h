#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes the target's opacity from its current value to `opacity` over `duration` seconds.
class FadeTo : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static FadeTo* create(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    FadeTo() = default;

    std::uint8_t start_ = 255;
    std::uint8_t end_ = 255;
};

}  // namespace engine
