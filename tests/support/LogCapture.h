#pragma once

#include <string>
#include <vector>

// Collects the engine's log lines while it lives (one capture at a time: it takes over the log sink).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};
