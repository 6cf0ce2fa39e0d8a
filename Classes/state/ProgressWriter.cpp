#include "state/ProgressWriter.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

std::mutex& writersMutex() {
    static std::mutex mutex;
    return mutex;
}

// The writers with a thread of their own.
std::vector<ProgressWriter*>& writers() {
    static std::vector<ProgressWriter*> live;
    return live;
}

// A screen let go as the program ends may save after the last trip to the background, and the
// program's statics (the file utilities among them) go when it ends: what the writers still hold is
// written first.
void finishEveryWriter() {
    std::lock_guard<std::mutex> lock(writersMutex());
    for (ProgressWriter* writer : writers()) {
        writer->finish();
    }
}

void listen(ProgressWriter* writer) {
    // Registered after the file utilities and the list exist, so run before they go.
    engine::FileUtils::getInstance();
    writersMutex();
    writers();
    static const bool registered = std::atexit(finishEveryWriter) == 0;
    (void)registered;
    std::lock_guard<std::mutex> lock(writersMutex());
    writers().push_back(writer);
}

void forget(ProgressWriter* writer) {
    std::lock_guard<std::mutex> lock(writersMutex());
    auto& live = writers();
    live.erase(std::remove(live.begin(), live.end(), writer), live.end());
}

}  // namespace

ProgressWriter::~ProgressWriter() {
    forget(this);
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
    bool started = false;
    bool inCall = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writesInCall_ && !thread_.joinable()) {
#ifdef __EMSCRIPTEN__
            writesInCall_ = true;
#else
            try {
                thread_ = std::thread(&ProgressWriter::run, this);
                started = true;
            } catch (const std::system_error& error) {
                engine::log(
                    "progress: cannot start the writing thread (%s); saves are written as they are made",
                    error.what());
                writesInCall_ = true;
            }
#endif
        }
        inCall = writesInCall_;
        if (!inCall) {
            waiting_.push_back(std::move(files));
            ++pending_;
        }
    }
    if (started) {
        listen(this);
    }
    if (inCall) {
        writeNow(files);
    } else {
        wake_.notify_one();
    }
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
