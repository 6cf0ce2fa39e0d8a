/*
 * Keeps one element per target, holding that target's actions and a pause flag, and steps them
 * from update(). indexOf_ maps a target to its element's place in elements_, so the two must
 * change together. Removal only empties a slot, or clears an element's target, and raises
 * needsCompaction_; compact() later erases the leftovers and rebuilds the map. That keeps indices
 * valid while an action's step or stop adds or removes other actions.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::Element* ActionManager::findElement(const Node* target) const {
    auto found = indexOf_.find(target);
    if (found == indexOf_.end()) {
        return nullptr;
    }
    return const_cast<Element*>(&elements_[found->second]);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    if (action->getTarget()) {
        log("ActionManager::addAction: the action is already running; run a new one instead");
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        indexOf_[target] = elements_.size();
        // `paused` counts only for a new element; an existing one keeps its own flag.
        elements_.push_back(Element{target, paused, {}});
        element = &elements_.back();
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopAndClear(RefPtr<Action>& slot) {
    // Empty the slot first: stop() may call back into the manager.
    RefPtr<Action> action = std::move(slot);
    slot = nullptr;
    needsCompaction_ = true;
    // Nothing may touch `slot` from here on: an action added by stop() can reallocate the list and
    // leave the reference dangling.
    if (action->getTarget()) {
        action->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    Element* element = findElement(action->getOriginalTarget());
    if (!element) {
        return;
    }
    for (auto& slot : element->actions) {
        if (slot.get() == action) {
            stopAndClear(slot);
            // Leaving the loop is required, since stop() may add actions and invalidate its
            // iterators.
            break;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = findElement(target);
    if (!element) {
        return;
    }
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) {
            stopAndClear(slot);
            break;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = findElement(target);
    if (!element) {
        return;
    }
    // stop() may run new actions on the target, which grows the list: walk by index.
    const std::size_t index = indexOf_[target];
    for (std::size_t i = 0; i < elements_[index].actions.size(); ++i) {
        RefPtr<Action>& slot = elements_[index].actions[i];
        if (slot) {
            stopAndClear(slot);
        }
    }
}

// Drops the target's actions without calling stop(), so their ending work does not run. Clearing
// the element's target makes a running update() leave it, and erasing the map entry lets a later
// addAction() for the same node open a fresh element.
void ActionManager::forgetTarget(Node* target) {
    Element* element = findElement(target);
    if (!element) {
        return;
    }
    for (auto& slot : element->actions) {
        slot = nullptr;
    }
    element->target = nullptr;
    indexOf_.erase(target);
    needsCompaction_ = true;
}

void ActionManager::removeAllActions() {
    // Both sizes are read again on every turn, so actions that a stop() appends further on are
    // stopped as well.
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        for (std::size_t i = 0; i < elements_[e].actions.size(); ++i) {
            RefPtr<Action>& slot = elements_[e].actions[i];
            if (slot) {
                stopAndClear(slot);
            }
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* element = findElement(target)) {
        for (const auto& slot : element->actions) {
            if (slot && slot->getTag() == tag) {
                return slot;
            }
        }
    }
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = findElement(target);
    if (!element) {
        return 0;
    }
    return static_cast<unsigned int>(std::count_if(element->actions.begin(), element->actions.end(),
                                                   [](const RefPtr<Action>& a) { return a; }));
}

// Without an element nothing is recorded, so pausing a target that has no actions does not affect
// ones added later.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = findElement(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = findElement(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = findElement(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements and actions added during the pass are appended; they wait for the next frame.
    const std::size_t elementCount = elements_.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        if (!elements_[e].target || elements_[e].paused) {
            continue;
        }
        // Holds the node through its whole list, so a step that releases it cannot destroy it
        // midway.
        RefPtr<Node> target(elements_[e].target);
        const std::size_t actionCount = elements_[e].actions.size();
        for (std::size_t i = 0; i < actionCount; ++i) {
            // The element may have been emptied, paused or forgotten by the previous step.
            if (elements_[e].target != target.get() || elements_[e].paused) {
                break;
            }
            // A reference of its own, because the step may empty this slot while the action is
            // still running.
            RefPtr<Action> action = elements_[e].actions[i];
            if (!action) {
                continue;
            }
            action->step(dt);
            // The slot is indexed afresh because step() may have grown the vectors; the comparison
            // skips an action that was removed during its own step.
            if (action->isDone() && elements_[e].actions[i].get() == action.get()) {
                stopAndClear(elements_[e].actions[i]);
            }
        }
    }
    updating_ = false;
    compact();
}

// Drops emptied slots and elements. Only between passes: indices stay put while a pass runs and
// between frames, so lookups stay cheap when many targets stop their actions at once.
void ActionManager::compact() {
    if (updating_ || !needsCompaction_) {
        return;
    }
    std::vector<Element> kept;
    kept.reserve(elements_.size());
    indexOf_.clear();
    for (Element& element : elements_) {
        element.actions.erase(std::remove_if(element.actions.begin(), element.actions.end(),
                                             [](const RefPtr<Action>& a) { return !a; }),
                              element.actions.end());
        // An element without actions is dropped together with its pause flag.
        if (element.target && !element.actions.empty()) {
            // The size before the push is the index the element is about to get: with targets A, B
            // and C where B has no actions left, A gets 0 and C gets 1.
            indexOf_[element.target] = kept.size();
            kept.push_back(std::move(element));
        }
    }
    elements_.swap(kept);
    needsCompaction_ = false;
}

}  // namespace engine
