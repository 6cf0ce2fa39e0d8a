#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Recording.h"
#include "engine/net/HttpExchangeHook.h"

// Plays a recording back (`--replay FILE`): hands out each frame's time and the events that reached
// the game before it, answers the game's HTTP requests from the recorded answers instead of the
// network, and compares the state's checksum with the recorded ones, reporting the first frame
// where the two runs part. Main thread only.
class Replayer : public engine::HttpExchangeHook {
public:
    explicit Replayer(Recording recording);

    const Recording& getRecording() const { return recording_; }
    // Frames the recorded run ran.
    std::uint64_t getFrameCount() const { return recording_.frameTimes.size(); }
    // Seconds frame `frame` ran for (1/60 past the end).
    float getFrameTime(std::uint64_t frame) const;
    // The next recorded event of frame `frame`, in recorded order; null when that frame has no more.
    // Events of earlier frames not yet taken are skipped.
    const RecordedEvent* takeEvent(std::uint64_t frame);

    // Compares `checksum`, the state once `framesRun` frames have run, with the recorded one, if
    // there is one for that frame. The first difference is logged with the frames it lies between.
    void check(std::uint64_t framesRun, std::uint64_t checksum);
    // The first checkpoint whose state differed, if any did.
    std::optional<std::uint64_t> getFirstDivergence() const { return firstDivergence_; }
    // How many checkpoints were compared.
    int getChecksCompared() const { return checksCompared_; }

    bool willSend(unsigned long exchange, const engine::HttpRequest& request) override;
    void willDeliver(unsigned long, const engine::HttpRequest&, const engine::HttpAnswer&) override {}

private:
    const RecordedEvent* findAnswer(unsigned long exchange) const;

    Recording recording_;
    std::size_t nextEvent_ = 0;
    std::uint64_t lastMatch_ = 0;
    std::optional<std::uint64_t> firstDivergence_;
    int checksCompared_ = 0;
};
