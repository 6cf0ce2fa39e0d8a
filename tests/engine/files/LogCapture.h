/*
 * Routes engine log lines into a vector through a sink that holds this object's address, which is
 * why copying is deleted.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

// Collects the engine's log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Clears the sink instead of restoring an earlier one, so captures do not nest.
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};
