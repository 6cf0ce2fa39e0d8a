/*
 * Calls a stored function with the action's current target, so the update has to come before
 * stop() clears it.
 */
#include "engine/actions/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

void CallFuncN::update(float progress) {
    (void)progress;
    if (function_) {
        function_(target_);
    }
}

}  // namespace engine
