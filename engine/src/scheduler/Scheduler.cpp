#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {

// Frame times add up in single precision; a sliver of a frame early still counts as on time, so that a
// fixed 1/60 s step fires a 0.5 s timer on its 30th frame, not its 31st.
constexpr float kTimeEpsilon = 1e-4f;

}  // namespace

struct Scheduler::Entry {
    Ref* target;
    std::string key;  // empty for a per-frame update
    Callback callback;
    bool isUpdate;
    bool removed = false;
    bool paused = false;
    // Per-frame updates:
    int priority = 0;
    // Timed callbacks:
    float interval = 0;
    float delay = 0;
    unsigned repeat = 0;
    unsigned timesRun = 0;
    float elapsed = 0;
    bool waitingForDelay = false;
};

struct Scheduler::TargetRecord {
    bool paused = false;
    Entry* update = nullptr;
    std::vector<Entry*> timers;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

Scheduler::TargetRecord& Scheduler::recordFor(Ref* target, bool paused) {
    auto found = targets_.find(target);
    if (found != targets_.end()) {
        return found->second;
    }
    TargetRecord& record = targets_[target];
    record.paused = paused;
    return record;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback callback) {
    TargetRecord& record = recordFor(target, paused);
    if (record.update) {
        removeEntry(record.update);
    }
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->isUpdate = true;
    entry->priority = priority;
    entry->paused = record.paused;
    record.update = entry.get();
    if (updating_) {
        pending_.push_back(std::move(entry));
        return;
    }
    insertUpdate(std::move(entry));
}

// Updates run by priority; among equal priorities, in the order they were scheduled.
void Scheduler::insertUpdate(std::unique_ptr<Entry> entry) {
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry->priority,
                               [](int p, const std::unique_ptr<Entry>& e) { return p < e->priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto found = targets_.find(target);
    if (found == targets_.end() || !found->second.update) {
        return;
    }
    removeEntry(found->second.update);
    forgetRecordIfEmpty(target);
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (Entry* existing = findTimer(target, key)) {
        // Same key again: keep its place, take the new callback and timing.
        existing->callback = std::move(callback);
        existing->interval = std::max(0.0f, interval);
        existing->repeat = repeat;
        existing->delay = std::max(0.0f, delay);
        existing->waitingForDelay = existing->delay > 0;
        existing->timesRun = 0;
        existing->elapsed = 0;
        return;
    }
    TargetRecord& record = recordFor(target, paused);
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->isUpdate = false;
    entry->interval = std::max(0.0f, interval);
    entry->repeat = repeat;
    entry->delay = std::max(0.0f, delay);
    entry->waitingForDelay = entry->delay > 0;
    entry->paused = record.paused;
    record.timers.push_back(entry.get());
    (updating_ ? pending_ : timers_).push_back(std::move(entry));
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    if (Entry* entry = findTimer(target, key)) {
        removeEntry(entry);
        forgetRecordIfEmpty(target);
    }
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto found = targets_.find(target);
    if (found == targets_.end()) {
        return;
    }
    TargetRecord& record = found->second;
    if (record.update) {
        removeEntry(record.update);
    }
    for (Entry* timer : std::vector<Entry*>(record.timers)) {
        removeEntry(timer);
    }
    targets_.erase(found);
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_, &pending_}) {
        for (auto& entry : *list) {
            entry->removed = true;
        }
    }
    targets_.clear();
    needsPurge_ = true;
    if (!updating_) {
        purgeRemoved();
    }
}

void Scheduler::pauseTarget(Ref* target) {
    TargetRecord& record = recordFor(target, true);
    record.paused = true;
    if (record.update) {
        record.update->paused = true;
    }
    for (Entry* timer : record.timers) {
        timer->paused = true;
    }
}

void Scheduler::resumeTarget(Ref* target) {
    auto found = targets_.find(target);
    if (found == targets_.end()) {
        return;
    }
    TargetRecord& record = found->second;
    record.paused = false;
    if (record.update) {
        record.update->paused = false;
    }
    for (Entry* timer : record.timers) {
        timer->paused = false;
    }
    forgetRecordIfEmpty(target);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto found = targets_.find(target);
    return found != targets_.end() && found->second.paused;
}

Scheduler::Entry* Scheduler::findTimer(const Ref* target, const std::string& key) const {
    auto found = targets_.find(target);
    if (found == targets_.end()) {
        return nullptr;
    }
    for (Entry* timer : found->second.timers) {
        if (timer->key == key) {
            return timer;
        }
    }
    return nullptr;
}

// Marks `entry` removed and drops it from its target's record; the entry itself is freed at the next
// purge, so that a pass walking the lists never meets a dangling pointer.
void Scheduler::removeEntry(Entry* entry) {
    entry->removed = true;
    needsPurge_ = true;
    auto found = targets_.find(entry->target);
    if (found != targets_.end()) {
        TargetRecord& record = found->second;
        if (record.update == entry) {
            record.update = nullptr;
        }
        record.timers.erase(std::remove(record.timers.begin(), record.timers.end(), entry),
                            record.timers.end());
    }
    if (!updating_) {
        purgeRemoved();
    }
}

// A record with nothing scheduled only remembers a pause; a resumed empty record can go.
void Scheduler::forgetRecordIfEmpty(const Ref* target) {
    auto found = targets_.find(target);
    if (found != targets_.end() && !found->second.paused && !found->second.update &&
        found->second.timers.empty()) {
        targets_.erase(found);
    }
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Entries scheduled during the pass wait in pending_, so these loops see a fixed set.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        Entry& entry = *updates_[i];
        if (!entry.removed && !entry.paused) {
            runEntry(entry, dt);
        }
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Entry& entry = *timers_[i];
        if (entry.removed || entry.paused) {
            continue;
        }
        entry.elapsed += dt;
        const float due = entry.waitingForDelay ? entry.delay : entry.interval;
        if (entry.elapsed + kTimeEpsilon < due) {
            continue;
        }
        const float sinceLastCall = entry.elapsed;
        // A long frame makes one call, not a burst.
        entry.elapsed = std::max(0.0f, entry.elapsed - due);
        if (entry.elapsed >= entry.interval) {
            entry.elapsed = 0;
        }
        entry.waitingForDelay = false;
        ++entry.timesRun;
        const bool last = entry.repeat != kRepeatForever && entry.timesRun > entry.repeat;
        if (last) {
            // Gone before the call, so the callback may schedule the same key anew.
            Ref* target = entry.target;
            Callback callback = std::move(entry.callback);
            removeEntry(&entry);
            forgetRecordIfEmpty(target);
            if (target) {
                target->retain();
            }
            callback(sinceLastCall);
            if (target) {
                target->release();
            }
        } else {
            runEntry(entry, sinceLastCall);
        }
    }
    updating_ = false;
    for (auto& entry : pending_) {
        if (entry->removed) {
            continue;
        }
        if (entry->isUpdate) {
            insertUpdate(std::move(entry));
        } else {
            timers_.push_back(std::move(entry));
        }
    }
    pending_.clear();
    purgeRemoved();
}

void Scheduler::runEntry(Entry& entry, float dt) {
    // The callback may unschedule itself or drop the last reference on its target; hold both.
    Ref* target = entry.target;
    if (target) {
        target->retain();
    }
    Callback callback = entry.callback;
    callback(dt);
    if (target) {
        target->release();
    }
}

void Scheduler::purgeRemoved() {
    if (!needsPurge_) {
        return;
    }
    auto isRemoved = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    for (auto* list : {&updates_, &timers_, &pending_}) {
        list->erase(std::remove_if(list->begin(), list->end(), isRemoved), list->end());
    }
    needsPurge_ = false;
}

}  // namespace engine
