/*
 * Builds an autoreleased interval action that carries nothing but its duration, or returns null
 * when initialisation fails.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace engine
