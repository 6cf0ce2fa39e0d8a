/*
 * Routes touches to delegates in ascending order of priority number. The start of a touch is
 * offered down handlers_ until a swallowing delegate claims it; later phases go to handlers that
 * hold the touch id in claimedTouchIds. Delegates may register or unregister from inside a hook:
 * dispatchDepth_ counts the walks under way, and while it is above zero additions wait in
 * pendingAdds_ and removals just set a flag. purgeRemoved() applies both once the outermost walk
 * has ended.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

namespace {

// Holds an engine-object delegate alive for the length of one hook call.
class HoldDuringCall {
public:
    // Null is allowed, for delegates that are not engine objects; nothing is held then.
    explicit HoldDuringCall(Ref* object) : object_(object) {
        if (object_) {
            object_->retain();
        }
    }
    ~HoldDuringCall() {
        if (object_) {
            object_->release();
        }
    }
    HoldDuringCall(const HoldDuringCall&) = delete;
    HoldDuringCall& operator=(const HoldDuringCall&) = delete;

private:
    Ref* object_;
};

}  // namespace

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
}

TouchDispatcher::Handler* TouchDispatcher::findHandler(const TouchDelegate* delegate) const {
    // Flagged handlers are passed over, so a delegate removed and added again within one walk
    // resolves to its new entry in pendingAdds_.
    for (Handler* handler : handlers_) {
        if (handler->delegate == delegate && !handler->removed) {
            return handler;
        }
    }
    for (Handler* handler : pendingAdds_) {
        if (handler->delegate == delegate && !handler->removed) {
            return handler;
        }
    }
    return nullptr;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) {
        return;
    }
    // A delegate has at most one live handler: registering again replaces its priority and
    // swallowing and forgets its claims.
    removeDelegate(delegate);
    // The cast gives null for a delegate that is not a Ref. The dispatcher then holds no
    // reference, so that delegate must be removed before it is destroyed.
    auto* handler = new Handler{delegate, dynamic_cast<Ref*>(delegate), priority, swallowsTouches, false, {}};
    if (handler->object) {
        handler->object->retain();
    }
    if (dispatchDepth_ > 0) {
        pendingAdds_.push_back(handler);
    } else {
        insertHandler(handler);
    }
}

// Before every handler of the same or a higher number: the newest of equal priority comes first.
void TouchDispatcher::insertHandler(Handler* handler) {
    // With priorities -1, 0, 0, 5 a new 0 goes in at index 1, while a new 9 finds no match and
    // goes to the end.
    auto at = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const Handler* h) { return h->priority >= handler->priority; });
    handlers_.insert(at, handler);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    Handler* handler = findHandler(delegate);
    if (!handler) {
        return;
    }
    // The flag takes effect at once, even in the middle of a walk; the handler itself stays
    // allocated, because a walk further up the stack may still be using it.
    handler->removed = true;
    handler->claimedTouchIds.clear();
    if (dispatchDepth_ == 0) {
        purgeRemoved();
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler* handler : handlers_) {
        handler->removed = true;
    }
    for (Handler* handler : pendingAdds_) {
        handler->removed = true;
    }
    if (dispatchDepth_ == 0) {
        purgeRemoved();
    }
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    Handler* handler = findHandler(delegate);
    if (!handler || handler->priority == priority) {
        return;
    }
    // The swallow flag is passed by value, since the old handler may be deleted inside this call.
    // Claims are not carried over, so a gesture in progress stops for the delegate without a
    // further hook.
    addTargetedDelegate(delegate, priority, handler->swallows);
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return findHandler(delegate) != nullptr;
}

void TouchDispatcher::setDispatchEvents(bool enabled) {
    dispatchEvents_ = enabled;
    if (!enabled) {
        for (Handler* handler : handlers_) {
            handler->claimedTouchIds.clear();
        }
    }
}

void TouchDispatcher::touchBegan(Touch* touch) {
    if (!dispatchEvents_ || !touch) {
        return;
    }
    Event event;
    ++dispatchDepth_;
    // Handlers added meanwhile wait in pendingAdds_, so this walk sees a fixed list.
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        Handler* handler = handlers_[i];
        if (handler->removed || !admits(handler->delegate)) {
            continue;
        }
        bool claimed;
        {
            HoldDuringCall hold(handler->object);
            claimed = handler->delegate->ccTouchBegan(touch, &event);
        }
        // The hook may have unregistered its own delegate. Its claim then neither counts nor
        // swallows, and the touch goes on to the next handler.
        if (claimed && !handler->removed) {
            handler->claimedTouchIds.push_back(touch->getID());
            if (handler->swallows) {
                break;
            }
        }
    }
    // Lowered first, since purgeRemoved() does nothing while a walk is under way.
    --dispatchDepth_;
    purgeRemoved();
}

void TouchDispatcher::touchMoved(Touch* touch) {
    dispatchClaimed(touch, Phase::Moved);
}

void TouchDispatcher::touchEnded(Touch* touch) {
    dispatchClaimed(touch, Phase::Ended);
}

void TouchDispatcher::touchCancelled(Touch* touch) {
    dispatchClaimed(touch, Phase::Cancelled);
}

void TouchDispatcher::dispatchClaimed(Touch* touch, Phase phase) {
    if (!dispatchEvents_ || !touch) {
        return;
    }
    const int id = touch->getID();
    Event event;
    ++dispatchDepth_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        Handler* handler = handlers_[i];
        auto& claims = handler->claimedTouchIds;
        auto claim = std::find(claims.begin(), claims.end(), id);
        if (handler->removed || claim == claims.end()) {
            continue;
        }
        const bool admitted = admits(handler->delegate);
        // Ended and Cancelled finish the gesture. The claim is erased before the hook runs,
        // because the hook can change this same list by unregistering and so invalidate the
        // iterator.
        if (phase != Phase::Moved || !admitted) {
            claims.erase(claim);
        }
        HoldDuringCall hold(handler->object);
        if (!admitted) {
            // The delegate lost its right to touches mid-gesture (an overlay opened): the gesture ends
            // for it without taking effect.
            handler->delegate->ccTouchCancelled(touch, &event);
            if (handler->swallows) {
                break;
            }
            continue;
        }
        switch (phase) {
            case Phase::Moved:
                handler->delegate->ccTouchMoved(touch, &event);
                break;
            case Phase::Ended:
                handler->delegate->ccTouchEnded(touch, &event);
                break;
            case Phase::Cancelled:
                handler->delegate->ccTouchCancelled(touch, &event);
                break;
        }
        if (handler->swallows) {
            break;
        }
    }
    --dispatchDepth_;
    purgeRemoved();
}

void TouchDispatcher::purgeRemoved() {
    if (dispatchDepth_ > 0) {
        return;
    }
    // Releasing a delegate may run its destructor, which may unregister others: collect first.
    std::vector<Handler*> dropped;
    auto split = [&](std::vector<Handler*>& list) {
        // The stable partition keeps the remaining handlers in priority order.
        auto keep =
            std::stable_partition(list.begin(), list.end(), [](const Handler* h) { return !h->removed; });
        dropped.insert(dropped.end(), keep, list.end());
        list.erase(keep, list.end());
    };
    split(handlers_);
    split(pendingAdds_);
    // Waiting handlers go in one by one in the order they were added, so of two with equal
    // priority the later one comes first.
    std::vector<Handler*> added;
    added.swap(pendingAdds_);
    for (Handler* handler : added) {
        insertHandler(handler);
    }
    // Both lists are consistent by now, so a destructor that calls removeDelegate() can re-enter
    // this method, which then works on a dropped list of its own.
    for (Handler* handler : dropped) {
        if (handler->object) {
            handler->object->release();
        }
        delete handler;
    }
}

}  // namespace engine
