#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Raises the target's opacity from 0 to 255 over `duration` seconds.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);

    void update(float progress) override;

private:
    FadeIn() = default;
};

}  // namespace engine
