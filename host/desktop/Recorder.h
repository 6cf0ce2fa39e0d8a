#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Recording.h"
#include "engine/net/HttpExchangeHook.h"

// Writes a run down as it happens (`--record FILE`): the header first, then every frame time, input,
// HTTP answer and state checksum, line by line and flushed, so that a run that crashes still leaves
// a recording of what led up to it. Installed as the HTTP client's hook, it sees each answer as it
// is delivered. Main thread only.
class Recorder : public engine::HttpExchangeHook {
public:
    // Creates `path` and writes the header of `start`; null, with a log line, when it cannot.
    static std::unique_ptr<Recorder> open(const std::string& path, const Recording& start);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Frame `frame` is about to run for `seconds`.
    void recordFrameTime(std::uint64_t frame, float seconds);
    // `event` reaches the game (its frame is set by the caller).
    void recordEvent(const RecordedEvent& event);
    // The state's checksum once `framesRun` frames have run.
    void recordCheck(std::uint64_t framesRun, std::uint64_t checksum);
    // The run ended after `framesRun` frames; nothing is written after this.
    void finish(std::uint64_t framesRun);
    // Whether every line so far reached the file.
    bool isHealthy() const { return healthy_; }

    bool willSend(unsigned long exchange, const engine::HttpRequest& request) override;
    void willDeliver(unsigned long exchange, const engine::HttpRequest& request,
                     const engine::HttpAnswer& answer) override;

private:
    Recorder(std::FILE* file, std::string path);
    void writeLine(const std::string& line);
    // Writes the frame times held back (equal times in a row make one line).
    void flushFrameTimes();

    std::FILE* file_;
    std::string path_;
    bool healthy_ = true;
    bool finished_ = false;
    std::uint64_t currentFrame_ = 0;
    std::uint64_t runFirstFrame_ = 0;
    std::uint64_t runCount_ = 0;
    float runSeconds_ = 0;
    // Each body written so far (its SHA-1 and length) and the exchange it was written with: a service
    // that sends the same picture for every app gets it written once.
    std::map<std::pair<std::string, std::size_t>, int> writtenBodies_;
};
