#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs actions side by side from the same start; it lasts as long as the longest of them, and each
// one finishes (update(1), stop) when its own time is up.
class Spawn : public ActionInterval {
public:
    // A spawn of `actions` (null entries are skipped).
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    Spawn() = default;

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

}  // namespace engine
