/*
 * Formats log lines and hands each to a replaceable sink, or to stderr when none is set. One mutex
 * covers both the sink and its use, so lines from several threads do not mix.
 */
#include "engine/base/Log.h"

#include "engine/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex sinkMutex;
// Built on first use, so logging also works while other files' static objects are being
// constructed.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> current;
    return current;
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatStringV(format, args);
    va_end(args);
    // Trailing line feeds are dropped because the stderr path adds its own; a sink gets the line
    // without one.
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }

    // The lock stays held during the sink call, so a sink must not call log() or setLogSink()
    // itself.
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// An empty function brings back output to stderr.
void setLogSink(std::function<void(const std::string&)> newSink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink() = std::move(newSink);
}

}  // namespace engine
