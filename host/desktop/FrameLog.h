#pragma once

#include <cstdio>
#include <string>

// The per-frame timing log of the desktop program (--frame-log FILE): one line a frame, with what the
// frame's logic, drawing and presenting cost, so that a dropped frame can be found and blamed after a
// run. Lines are buffered and written as the run goes; nothing of the game is touched.
class FrameLog {
public:
    // One frame's timings, in milliseconds.
    struct Entry {
        unsigned long long frame = 0;
        double startMs = 0;         // since the first frame started
        double intervalMs = 0;      // the frame's time step (start of the previous frame to this one)
        double logicMs = 0;         // input, scheduler, actions, scene changes
        double drawMs = 0;          // visiting and drawing the scene
        double presentMs = 0;       // handing the picture to the window
        bool drawn = false;         // false: nothing changed, nothing was drawn or presented
        bool sceneChanged = false;  // a new scene runs from this frame on
    };

    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Opens `path` for writing and writes the header line; false, with a log line, when it cannot.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void add(const Entry& entry);
    // Writes what is buffered and closes the file; false when a write failed on the way.
    bool close();

    // The header line of the file, without its line feed.
    static const char* header();

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};
