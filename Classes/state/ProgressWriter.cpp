#include "state/ProgressWriter.h"

#include <system_error>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

ProgressWriter::~ProgressWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ProgressWriter::write(std::vector<File> files) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writesInCall_ && !thread_.joinable()) {
#ifdef __EMSCRIPTEN__
            writesInCall_ = true;
#else
            try {
                thread_ = std::thread(&ProgressWriter::run, this);
            } catch (const std::system_error& error) {
                engine::log(
                    "progress: cannot start the writing thread (%s); saves are written as they are made",
                    error.what());
                writesInCall_ = true;
            }
#endif
        }
        if (!writesInCall_) {
            waiting_.push_back(std::move(files));
            ++pending_;
            wake_.notify_one();
            return;
        }
    }
    writeNow(files);
}

void ProgressWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    written_.wait(lock, [this] { return pending_ == 0; });
}

bool ProgressWriter::takeFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failed_, false);
}

void ProgressWriter::setDamagedPrimaries(std::set<std::string> names) {
    std::lock_guard<std::mutex> lock(mutex_);
    damagedPrimaries_ = std::move(names);
}

std::size_t ProgressWriter::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void ProgressWriter::writeNow(const std::vector<File>& files) {
    std::vector<engine::FileUtils::FileToWrite> writes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const File& file : files) {
            const bool keepPrevious = damagedPrimaries_.count(file.name) == 0;
            writes.push_back({file.path, file.bytes.data(), file.bytes.size(), keepPrevious});
        }
    }
    // A failure or a kill leaves each file whole, new or old, with the generation before it beside it.
    const bool written = engine::FileUtils::getInstance()->writeFilesAtomically(writes);
    std::lock_guard<std::mutex> lock(mutex_);
    if (written) {
        damagedPrimaries_.clear();
    } else {
        failed_ = true;
    }
}

void ProgressWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            return;  // stopping, with everything written
        }
        std::vector<File> files = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        writeNow(files);
        lock.lock();
        --pending_;
        written_.notify_all();
    }
}
