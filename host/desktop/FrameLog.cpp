/*
 * Writes frame timings as comma-separated rows through stdio, with a null file_ meaning that no
 * log is open. A failed write is remembered rather than reported at once, and close() gives the
 * verdict on the whole file.
 */
#include "FrameLog.h"

#include "engine/base/Log.h"

FrameLog::~FrameLog() {
    close();
}

const char* FrameLog::header() {
    return "frame,start_ms,interval_ms,logic_ms,draw_ms,present_ms,drawn,scene_changed";
}

bool FrameLog::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        engine::log("reefglimmer: cannot write the frame log %s", path.c_str());
        return false;
    }
    path_ = path;
    // Assigning here also clears a failure left from an earlier file.
    failed_ = std::fprintf(file_, "%s\n", header()) < 0;
    return true;
}

void FrameLog::add(const Entry& entry) {
    if (!file_) {
        return;
    }
    // The values must keep the column order of header().
    const int written = std::fprintf(file_, "%llu,%.3f,%.3f,%.3f,%.3f,%.3f,%d,%d\n", entry.frame,
                                     entry.startMs, entry.intervalMs, entry.logicMs, entry.drawMs,
                                     entry.presentMs, entry.drawn ? 1 : 0, entry.sceneChanged ? 1 : 0);
    failed_ = failed_ || written < 0;
}

bool FrameLog::close() {
    if (!file_) {
        return true;
    }
    // Buffered rows may reach the disk only now, so fclose can fail after every fprintf succeeded.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        engine::log("reefglimmer: the frame log %s could not be written whole", path_.c_str());
        return false;
    }
    return true;
}
