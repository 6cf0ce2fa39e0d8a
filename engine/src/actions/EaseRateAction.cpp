/*
 * Keeps the rate that the power curves read, and leaves the wrapping to ActionEase.
 */
#include "engine/actions/EaseRateAction.h"

namespace engine {

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::initWithAction(action);
}

}  // namespace engine
