#pragma once

#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Steps every running action once a frame, target by target in the order targets first got an action,
// and each target's actions in the order they were run. Holds a reference on each action and a link
// to its target; the target is retained while its actions step, so an action (a call-back) may stop
// actions, remove its node or run new ones (which start stepping on the next frame).
// Main thread only.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`; a paused action waits until the target is resumed. An action that
    // is already running is refused (with a log line): one action steps one target at a time.
    void addAction(Action* action, Node* target, bool paused);
    // Stops (calling stop()) and drops `action`, the first of `target`'s actions with `tag`, or all of
    // `target`'s.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    // Drops `target`'s actions without stopping them (the target is being destroyed).
    void forgetTarget(Node* target);
    // Stops and drops every action.
    void removeAllActions();
    // The first action of `target` with `tag`; null when there is none.
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned int numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by `dt` seconds; finished actions are stopped and
    // dropped.
    void update(float dt);

private:
    struct Element {
        Node* target;
        bool paused;
        std::vector<RefPtr<Action>> actions;  // null slots are removed actions awaiting compaction
    };

    Element* findElement(const Node* target) const;
    void stopAndClear(RefPtr<Action>& slot);
    void compact();

    std::vector<Element> elements_;
    std::unordered_map<const Node*, std::size_t> indexOf_;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace engine
