#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine's log: printf-style, one line a call, no levels. Lines go to stderr unless a sink is set.
// A line longer than 2 KiB is cut there, with the number of bytes cut said at its end.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Routes every log line (without its trailing newline) to `sink`; an empty function restores stderr.
// Tests use it to check that a failure was reported exactly once.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
