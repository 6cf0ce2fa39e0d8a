#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Hides and shows the target `times` times over `duration` seconds; its visibility is restored at the
// end (or when stopped).
class Blink : public ActionInterval {
public:
    // Null when `duration` is negative or not a number.
    static Blink* create(float duration, unsigned times);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    Blink() = default;

    unsigned times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
