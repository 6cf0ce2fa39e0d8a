#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the target to `scale` (or to `scaleX`, `scaleY`) over `duration` seconds.
class ScaleTo : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    ScaleTo() = default;

    float startX_ = 1;
    float startY_ = 1;
    float endX_ = 1;
    float endY_ = 1;
};

}  // namespace engine
