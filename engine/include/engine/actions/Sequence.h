#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs actions one after the other; each one's last update(1) and stop come before the next starts.
// Its duration is the sum of theirs.
class Sequence : public ActionInterval {
public:
    // A sequence of `actions` in order (null entries are skipped).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    Sequence() = default;

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> startTimes_;  // seconds from the sequence's start
    std::size_t current_ = 0;        // the action running now (or the next to start)
    bool currentStarted_ = false;
};

}  // namespace engine
