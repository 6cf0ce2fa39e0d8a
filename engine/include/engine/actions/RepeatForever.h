#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an action again and again until stopped; never done. Time left over at the end of one round
// carries into the next.
class RepeatForever : public ActionInterval {
public:
    // Null when `action` is null.
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return inner_; }

private:
    RepeatForever() = default;

    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
