#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Runs per-frame updates and timed callbacks, each registered for a target and, for timed ones, a key,
// so that they can be paused and unscheduled by target. Updates run first, ordered by priority (lower
// first) then by registration; timed callbacks follow in the order they were scheduled.
//
// Safety: the target is retained during its own callback, so a callback may unschedule itself, remove
// or release its node, or schedule more (new entries start on the next frame). The scheduler holds
// only links to targets: a target must unschedule everything before it dies (Node does so).
// Main thread only.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // `repeat` value of a timed callback that never ends.
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback(dt)` once a frame for `target` (one update per target: a second call replaces it).
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(Ref* target);
    // Calls `callback` every `interval` seconds (0: every frame), the first time after `delay` seconds
    // (or after `interval` when the delay is 0), then `repeat` more times. The argument is the time
    // since the previous call (or since scheduling), in seconds. A key already scheduled for the target
    // gets the new callback and timing.
    void schedule(Ref* target, const std::string& key, Callback callback, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(const Ref* target, const std::string& key) const;
    // Unschedules the update and every timed callback of `target`.
    void unscheduleAllForTarget(Ref* target);
    // Unschedules everything of every target.
    void unscheduleAll();
    // A paused target's callbacks are skipped (timed ones keep their progress).
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Advances every callback by `dt` seconds.
    void update(float dt);

private:
    struct Entry;
    struct TargetRecord;

    TargetRecord& recordFor(Ref* target, bool paused);
    Entry* findTimer(const Ref* target, const std::string& key) const;
    void insertUpdate(std::unique_ptr<Entry> entry);
    void removeEntry(Entry* entry);
    void forgetRecordIfEmpty(const Ref* target);
    void runEntry(Entry& entry, float dt);
    void purgeRemoved();

    std::vector<std::unique_ptr<Entry>> updates_;  // priority, then registration order
    std::vector<std::unique_ptr<Entry>> timers_;   // registration order
    std::vector<std::unique_ptr<Entry>> pending_;  // scheduled during an update pass
    std::unordered_map<const Ref*, TargetRecord> targets_;
    bool updating_ = false;
    bool needsPurge_ = false;
};

}  // namespace engine
