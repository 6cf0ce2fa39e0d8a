#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it on its target, steps it once a
// frame until it is done, then stops it. The target is a link: the node owns its actions' lifetime
// through the action manager, never the reverse. Main thread only.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to `target` and resets it to its beginning.
    virtual void startWithTarget(Node* target);
    // Ends the action early or after its last step; the target is unlinked. Override to put things
    // back, calling the base last.
    virtual void stop();
    // Advances the action by `dt` seconds.
    virtual void step(float dt) = 0;
    // Shows the action at `progress`, 0 (start) to 1 (end).
    virtual void update(float progress);
    // Whether the action reached its end.
    virtual bool isDone() const;

    // The node being changed now, or null when not running.
    Node* getTarget() const { return target_; }
    // The node the action was last started on (kept after stop).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

}  // namespace engine
