#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Writes the progress files away from the frame that saves them. Each save is the whole set of files,
// written as one through FileUtils::writeFilesAtomically, on the writer's own thread and in the order the
// saves were made, so the files on disk always hold a save whole, as a save made in the frame would have
// left them. Where no thread can be started (the browser build has none) every save is written at once,
// in the call. Whoever quits, goes to the background or reads the files back calls finish() first.
// Main thread only, except the writer's own thread.
class ProgressWriter {
public:
    struct File {
        std::string name;   // the file's name in the writable directory
        std::string path;   // its full path
        std::string bytes;  // its new contents
    };

    ProgressWriter() = default;
    // Writes every save still waiting, then stops the thread.
    ~ProgressWriter();
    ProgressWriter(const ProgressWriter&) = delete;
    ProgressWriter& operator=(const ProgressWriter&) = delete;

    // Queues one save of `files`, written after every save queued before it.
    void write(std::vector<File> files);
    // Returns once every save queued so far is on disk (or has failed).
    void finish();
    // Whether a save failed since the last call (the writer logged why).
    bool takeFailure();
    // The files whose primary the last load found damaged: the next save does not keep such a primary as
    // the previous generation (the one kept already is the better copy), and a save that succeeds ends
    // that for all of them. Call with nothing waiting (after finish()).
    void setDamagedPrimaries(std::set<std::string> names);

    // Saves queued and not yet written, the one being written included. Any thread.
    std::size_t pending() const;

private:
    // Writes one save and updates what a save's success or failure changes (mutex not held).
    void writeNow(const std::vector<File>& files);
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<std::vector<File>> waiting_;
    std::size_t pending_ = 0;
    std::set<std::string> damagedPrimaries_;
    bool failed_ = false;
    bool stopping_ = false;
    // Set once the thread could not start: saves are then written in the call.
    bool writesInCall_ = false;
    std::thread thread_;
};
