#include "engine/base/Log.h"

#include "engine/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// A line quotes names and texts from files and the network, which may be of any length: what is
// past this much is cut, at a character boundary, and its length said instead.
constexpr std::size_t kMostLineBytes = 2048;

void capLength(std::string& line) {
    if (line.size() <= kMostLineBytes) {
        return;
    }
    std::size_t cut = kMostLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a UTF-8 sequence
    }
    const std::size_t dropped = line.size() - cut;
    line.resize(cut);
    line += "... (" + std::to_string(dropped) + " more bytes)";
}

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
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    capLength(line);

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
