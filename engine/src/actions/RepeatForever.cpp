/*
 * Restarts an inner interval action each time it is done, until stopped. Its own duration is that
 * of a single round, and time goes straight to the inner action's step.
 */
#include "engine/actions/RepeatForever.h"

#include <algorithm>

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    repeat->initWithDuration(action->getDuration());
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // A call-back during the step may have stopped this action; restarting would revive it.
    if (!target_ || !inner_->isDone()) {
        return;
    }
    // One restart a frame at most, so that an empty round cannot spin.
    const float carried = std::max(0.0f, inner_->getElapsed() - inner_->getDuration());
    inner_->startWithTarget(target_);
    if (carried > 0) {
        // Hands on the overshoot: a round of 1 second that reached 1.2 gives the next 0.2.
        inner_->step(carried);
    }
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

}  // namespace engine
