#pragma once

#include <functional>
#include <map>
#include <vector>

namespace engine {

class Event;
class Ref;
class Touch;
class TouchDelegate;

// Hands touches to targeted delegates in priority order: lower numbers first; among equal priorities
// the delegate registered last comes first (an overlay added later sits on top). A delegate that claims
// a touch on began receives its moved, ended and cancelled events; a swallowing one keeps it from the
// delegates after it. Registrations and removals made while a touch is being dispatched are safe:
// a removed delegate receives nothing more, an added one takes part from the next touch event.
// Delegates that are engine objects are retained while registered. Main thread only.
class TouchDispatcher {
public:
    // Menus register at this priority so that they come before the layers beneath them.
    static constexpr int kMenuPriority = -128;

    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers `delegate` (again, if it was: the new priority and swallowing replace the old ones).
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // Unregisters `delegate`; its claimed touches are forgotten. Does nothing if it is not registered.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Changes the priority of a registered delegate.
    void setPriority(int priority, TouchDelegate* delegate);
    // Whether `delegate` is registered (and not being removed).
    bool isRegistered(const TouchDelegate* delegate) const;
    // When disabled, touches are dropped (claims in progress are cancelled).
    void setDispatchEvents(bool enabled);
    bool isDispatchEvents() const { return dispatchEvents_; }
    // Decides which registered delegates may take touches at all (a modal overlay admits only its own):
    // a refused delegate is skipped for new touches, and a touch it already claimed is cancelled for it
    // at its next event. An empty filter (the default) admits every delegate.
    using Filter = std::function<bool(const TouchDelegate*)>;
    void setFilter(Filter admits) { admits_ = std::move(admits); }
    // Whether the filter lets `delegate` take touches.
    bool admits(const TouchDelegate* delegate) const { return !admits_ || admits_(delegate); }

    // Delivers one touch event; called by the director with touches located in design points.
    void touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

private:
    struct Handler {
        TouchDelegate* delegate;
        Ref* object;  // the delegate as an engine object (retained), or null
        int priority;
        bool swallows;
        bool removed;
        std::vector<int> claimedTouchIds;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void dispatchClaimed(Touch* touch, Phase phase);
    void insertHandler(Handler* handler);
    Handler* findHandler(const TouchDelegate* delegate) const;
    void purgeRemoved();

    std::vector<Handler*> handlers_;  // priority order; owned
    std::vector<Handler*> pendingAdds_;
    int dispatchDepth_ = 0;
    bool dispatchEvents_ = true;
    Filter admits_;
};

}  // namespace engine
