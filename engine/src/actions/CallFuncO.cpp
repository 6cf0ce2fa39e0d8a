/*
 * Calls a stored function with the object given at creation, not with the target; a null object is
 * passed on as null.
 */
#include "engine/actions/CallFuncO.h"

namespace engine {

CallFuncO* CallFuncO::create(std::function<void(Ref*)> function, Ref* object) {
    auto* action = new CallFuncO();
    action->function_ = std::move(function);
    action->object_ = object;
    action->autorelease();
    return action;
}

void CallFuncO::update(float progress) {
    (void)progress;
    if (function_) {
        function_(object_);
    }
}

}  // namespace engine
