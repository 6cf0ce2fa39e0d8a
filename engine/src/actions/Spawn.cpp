/*
 * Plays actions side by side within one interval as long as the longest of them. `finished_` runs
 * parallel to `actions_` and marks those already stopped, so each is ended once per run.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            spawn->actions_.emplace_back(action);
            longest = std::max(longest, action->getDuration());
        }
    }
    spawn->initWithDuration(longest);
    spawn->finished_.assign(spawn->actions_.size(), false);
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) {
        // All start before any is updated, so none sees a change made by another's update.
        action->startWithTarget(target);
    }
}

void Spawn::update(float progress) {
    const float now = progress * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* action = actions_[i];
        const float length = action->getDuration();
        // Shorter actions end early: with lengths 1 and 4, progress 0.5 is time 2, so the first
        // ends and the second gets 0.5.
        if (progress >= 1 || now + kTimeEpsilon >= length) {
            // Marked before the calls, so a stop made from a call-back does not stop this action
            // again.
            finished_[i] = true;
            action->update(1);
            action->stop();
        } else {
            action->update(now / length);
        }
        if (!target_) {
            return;  // a call-back stopped this spawn
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

}  // namespace engine
