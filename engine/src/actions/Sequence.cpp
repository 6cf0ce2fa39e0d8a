/*
 * Plays actions one after another within one interval. Creation lays them out on a shared time
 * line; each update finishes those whose end has passed, in order, then updates the current one
 * with its local progress.
 */
#include "engine/actions/Sequence.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    float total = 0;
    for (FiniteTimeAction* action : actions) {
        // Null entries are skipped in both lists, which must stay index for index alike. Lengths 1
        // and 2 give start times 0 and 1 and a total of 3.
        if (action) {
            sequence->actions_.emplace_back(action);
            sequence->startTimes_.push_back(total);
            total += action->getDuration();
        }
    }
    sequence->initWithDuration(total);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float progress) {
    const float now = progress * duration_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float start = startTimes_[current_];
        const float length = action->getDuration();
        // One long frame can finish several actions here; each still gets its start, its final
        // update and its stop.
        if (progress >= 1 || now + kTimeEpsilon >= start + length) {
            action->update(1);
            action->stop();
            ++current_;
            currentStarted_ = false;
            if (!target_) {
                return;  // a call-back stopped this sequence
            }
            continue;
        }
        action->update(length > 0 ? (now - start) / length : 1);
        return;
    }
}

void Sequence::stop() {
    // Only the current action can be running: earlier ones were stopped and later ones never
    // started.
    if (current_ < actions_.size() && currentStarted_) {
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine
