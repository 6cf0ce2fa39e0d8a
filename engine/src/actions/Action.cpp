/*
 * Default behaviour of an action: starting records the target, stopping clears only the current
 * one, and isDone() is true at once.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float progress) {
    (void)progress;
}

bool Action::isDone() const {
    return true;
}

}  // namespace engine
