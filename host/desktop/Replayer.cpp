/*
 * Feeds a recorded run back by frame number and checks that the new run stays equal to it.
 * takeEvent walks the events with a cursor that only moves forward, so frames must be asked for in
 * rising order. willSend only looks up and logs; the recorded answer itself comes out of takeEvent
 * at its frame.
 */
#include "Replayer.h"

#include <cinttypes>

#include "engine/base/Log.h"
#include "engine/net/HttpRequest.h"

namespace {

std::string withoutQuery(const std::string& url) {
    // Without a "?" find gives npos, and substr then returns the whole URL.
    return url.substr(0, url.find('?'));
}

}  // namespace

Replayer::Replayer(Recording recording) : recording_(std::move(recording)) {}

float Replayer::getFrameTime(std::uint64_t frame) const {
    return frame < recording_.frameTimes.size() ? recording_.frameTimes[frame] : 1.0f / 60;
}

const RecordedEvent* Replayer::takeEvent(std::uint64_t frame) {
    const auto& events = recording_.events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame < frame) {
        ++nextEvent_;
    }
    if (nextEvent_ < events.size() && events[nextEvent_].frame == frame) {
        // Several events can share a frame, so the caller repeats the call until it gets null.
        // With events at frames 3, 3 and 5, frame 3 yields two and then null.
        return &events[nextEvent_++];
    }
    return nullptr;
}

void Replayer::check(std::uint64_t framesRun, std::uint64_t checksum) {
    const auto recorded = recording_.checks.find(framesRun);
    if (recorded == recording_.checks.end()) {
        return;
    }
    ++checksCompared_;
    if (recorded->second == checksum) {
        // lastMatch_ stops moving after the first difference, so a later chance match does not
        // change it.
        if (!firstDivergence_) {
            lastMatch_ = framesRun;
        }
        return;
    }
    if (firstDivergence_) {
        return;
    }
    firstDivergence_ = framesRun;
    engine::log("replay: the state differs from the recording at frame %" PRIu64
                " (it was the same at frame %" PRIu64 "): checksum %016" PRIx64 ", recorded %016" PRIx64
                "; the recording was made by version %s",
                framesRun, lastMatch_, checksum, recorded->second, recording_.programVersion.c_str());
}

const RecordedEvent* Replayer::findAnswer(unsigned long exchange) const {
    for (const RecordedEvent& event : recording_.events) {
        // Touch events use `id` for the finger, so the kind must match too.
        if (event.kind == RecordedEvent::Kind::HttpAnswer && event.id == static_cast<int>(exchange)) {
            return &event;
        }
    }
    return nullptr;
}

bool Replayer::willSend(unsigned long exchange, const engine::HttpRequest& request) {
    // A replay never reaches the network: answers come from the recording, at their frames.
    const RecordedEvent* answer = findAnswer(exchange);
    if (!answer) {
        engine::log("replay: request %lu (%s) was not answered in the recording; it stays unanswered",
                    exchange, request.getUrl().c_str());
    } else if (withoutQuery(answer->url) != withoutQuery(request.getUrl())) {
        // The query may differ on its own (a time-based cache-buster); the address may not.
        engine::log("replay: request %lu asks for %s, the recording answered %s", exchange,
                    request.getUrl().c_str(), answer->url.c_str());
    }
    return true;
}
