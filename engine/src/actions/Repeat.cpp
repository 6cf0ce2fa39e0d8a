/*
 * Plays an inner action a set number of times within one interval. Each update finishes the rounds
 * that time has passed, then hands the current round its own share of progress.
 */
#include "engine/actions/Repeat.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->initWithDuration(action->getDuration() * times);
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::update(float progress) {
    const float now = progress * duration_;
    const float length = inner_->getDuration();
    while (completed_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        const float roundStart = completed_ * length;
        // At progress 1 the remaining rounds all finish, whatever rounding did to `now`. With
        // three rounds of length 2, progress 0.5 is time 3: round one ends and round two gets 0.5.
        if (progress >= 1 || now + kTimeEpsilon >= roundStart + length) {
            inner_->update(1);
            inner_->stop();
            innerRunning_ = false;
            ++completed_;
            if (!target_) {
                return;  // a call-back stopped this repeat
            }
            continue;
        }
        inner_->update(length > 0 ? (now - roundStart) / length : 1);
        return;
    }
}

void Repeat::stop() {
    if (innerRunning_) {
        // Cleared first, so that a nested stop does not stop the inner action again.
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine
