/*
 * Passes tasks from any thread to the one that calls drain(), which runs them in posting order.
 */
#include "engine/scheduler/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(Task task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Tasks run after the lock is released, so they may post; what they post waits for the
        // next drain.
        batch.swap(tasks_);
    }
    for (Task& task : batch) {
        if (task) {
            task();
        }
    }
    return batch.size();
}

void MainThreadQueue::clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(tasks_);
    }
    // Tasks are destroyed outside the lock: their captures may post again.
}

std::size_t MainThreadQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
