#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an inner action with its progress reshaped by an easing curve; same duration as the inner one.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

    // The curve: progress 0..1 in, eased progress out (0 at 0 and 1 at 1).
    virtual float ease(float progress) const = 0;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionEase() = default;
    // Wraps `action`; false when it is null.
    bool initWithAction(ActionInterval* action);

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
