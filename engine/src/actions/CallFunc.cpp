/*
 * Calls a stored function without arguments when updated; an empty one is skipped, since calling
 * it would throw.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

void CallFunc::update(float progress) {
    (void)progress;
    if (function_) {
        function_();
    }
}

}  // namespace engine
