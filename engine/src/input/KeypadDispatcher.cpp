/*
 * Passes back and menu key presses to registered delegates in the order they were added. Delegates
 * may add or remove delegates, or trigger another dispatch, from inside a callback, so removal
 * only marks an entry. Marked entries are erased and their references released once the outermost
 * dispatch has ended, or at once if none is running.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"

namespace engine {

KeypadDispatcher::~KeypadDispatcher() {
    removeAllDelegates();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // An entry marked as removed does not count as registered, so a delegate that removes itself
    // in a callback can be added again and gets a fresh entry.
    if (!delegate || isRegistered(delegate)) {
        return;
    }
    // The cast gives null for a delegate that is not a Ref. Such a delegate is not kept alive by
    // being registered.
    Entry entry{delegate, dynamic_cast<Ref*>(delegate), false};
    if (entry.object) {
        entry.object->retain();
    }
    entries_.push_back(entry);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (Entry& entry : entries_) {
        if (entry.delegate == delegate && !entry.removed) {
            entry.removed = true;
        }
    }
    purgeRemoved();
}

void KeypadDispatcher::removeAllDelegates() {
    for (Entry& entry : entries_) {
        entry.removed = true;
    }
    purgeRemoved();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.delegate == delegate && !e.removed; });
}

void KeypadDispatcher::dispatchBack() {
    dispatch([](KeypadDelegate* delegate) { delegate->keyBackClicked(); });
}

void KeypadDispatcher::dispatchMenu() {
    dispatch([](KeypadDelegate* delegate) { delegate->keyMenuClicked(); });
}

template <typename Call>
void KeypadDispatcher::dispatch(Call call) {
    ++dispatchDepth_;
    // Delegates added meanwhile are appended beyond `count`: they wait for the next key.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A delegate removed by an earlier one during this same key press is not called any more.
        if (entries_[i].removed) {
            continue;
        }
        // Held in a local because the callback may add delegates and reallocate the entries.
        // Indexing is used for the same reason.
        Ref* object = entries_[i].object;
        if (object) {
            object->retain();
        }
        call(entries_[i].delegate);
        if (object) {
            object->release();
        }
    }
    // Must come before the purge, which does nothing while the depth is above zero.
    --dispatchDepth_;
    purgeRemoved();
}

void KeypadDispatcher::purgeRemoved() {
    if (dispatchDepth_ > 0) {
        return;
    }
    // References are released only after the entries are erased, since a release may destroy an
    // object whose destructor calls back into this dispatcher.
    std::vector<Ref*> dropped;
    auto keep =
        std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    for (auto it = keep; it != entries_.end(); ++it) {
        if (it->object) {
            dropped.push_back(it->object);
        }
    }
    entries_.erase(keep, entries_.end());
    for (Ref* object : dropped) {
        object->release();
    }
}

}  // namespace engine
