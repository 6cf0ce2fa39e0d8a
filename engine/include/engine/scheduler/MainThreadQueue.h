#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from any thread: HTTP completions, finished texture loads. The
// director runs it once a frame, after the touches and before the scheduler.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Queues `task` to run on the main thread at the next drain. Any thread.
    void post(Task task);
    // Runs, on the calling (main) thread, every task posted before the call, in posting order.
    // Tasks posted meanwhile wait for the next drain. Returns the number run.
    std::size_t drain();
    // Drops every queued task without running it (tests and shutdown).
    void clear();
    // Number of tasks waiting. Any thread.
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace engine
