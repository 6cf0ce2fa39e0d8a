/*
 * Appends a run to a text file, one line per event, in the order the calls arrive. Recording's
 * static functions word the lines and writeLine puts them on disk. Equal frame times are held back
 * as one run, and anything else that is written flushes that run first, so the lines stay in
 * order. recordFrameTime also sets the frame number that willDeliver stamps on HTTP answers, so it
 * has to be called before a frame's answers are delivered.
 */
#include "Recorder.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/net/HttpRequest.h"
#include "state/CryptoAes.h"

std::unique_ptr<Recorder> Recorder::open(const std::string& path, const Recording& start) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        engine::log("record: cannot create %s: %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<Recorder> recorder(new Recorder(file, path));
    const std::string header = start.headerText();
    // Flushing here makes a full disk show at once instead of at the first event. On failure the
    // recorder goes out of scope and its destructor closes the file.
    if (std::fputs(header.c_str(), file) < 0 || std::fflush(file) != 0) {
        engine::log("record: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    return recorder;
}

namespace {

// Bodies shorter than this are written out each time: a reference saves nothing on them.
constexpr std::size_t kLeastSharedBody = 64;

}  // namespace

Recorder::Recorder(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

Recorder::~Recorder() {
    flushFrameTimes();
    if (std::fclose(file_) != 0 && healthy_) {
        engine::log("record: cannot finish %s: %s", path_.c_str(), std::strerror(errno));
    }
}

void Recorder::writeLine(const std::string& line) {
    if (finished_) {
        return;
    }
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0) {
        // Only the first failure is logged, though later lines are still tried; healthy_ never
        // turns true again.
        if (healthy_) {
            engine::log("record: cannot write %s: %s; the recording is incomplete", path_.c_str(),
                        std::strerror(errno));
        }
        healthy_ = false;
    }
}

void Recorder::flushFrameTimes() {
    if (runCount_ > 0 && !finished_) {
        const std::uint64_t count = runCount_;
        runCount_ = 0;
        writeLine(Recording::frameTimeLine(runFirstFrame_, runSeconds_, count));
    }
}

void Recorder::recordFrameTime(std::uint64_t frame, float seconds) {
    currentFrame_ = frame;
    // The times must match exactly and the frames must follow on without a gap. Frames 10, 11 and
    // 12 at 0.25 s become the single line "10 time 0.25 3".
    if (runCount_ > 0 && seconds == runSeconds_ && runFirstFrame_ + runCount_ == frame) {
        ++runCount_;
        return;
    }
    flushFrameTimes();
    runFirstFrame_ = frame;
    runSeconds_ = seconds;
    runCount_ = 1;
}

void Recorder::recordEvent(const RecordedEvent& event) {
    flushFrameTimes();
    writeLine(Recording::eventLine(event));
}

void Recorder::recordCheck(std::uint64_t framesRun, std::uint64_t checksum) {
    flushFrameTimes();
    writeLine(Recording::checkLine(framesRun, checksum));
}

void Recorder::finish(std::uint64_t framesRun) {
    flushFrameTimes();
    writeLine(Recording::endLine(framesRun));
    // Set after the end line, because writeLine drops everything once this is true.
    finished_ = true;
}

bool Recorder::willSend(unsigned long, const engine::HttpRequest&) {
    return false;  // a recorded run fetches for real
}

void Recorder::willDeliver(unsigned long exchange, const engine::HttpRequest& request,
                           const engine::HttpAnswer& answer) {
    RecordedEvent event;
    event.kind = RecordedEvent::Kind::HttpAnswer;
    event.frame = currentFrame_;
    event.id = static_cast<int>(exchange);
    event.transferDone = answer.transferDone;
    event.status = answer.responseCode;
    event.body.assign(answer.body.begin(), answer.body.end());
    if (event.body.size() >= kLeastSharedBody) {
        unsigned char digest[20] = {};
        CryptoAes::sha1(reinterpret_cast<const unsigned char*>(event.body.data()), event.body.size(), nullptr,
                        0, digest, sizeof digest);
        const auto key = std::make_pair(std::string(reinterpret_cast<const char*>(digest), sizeof digest),
                                        event.body.size());
        const auto written = writtenBodies_.find(key);
        if (written != writtenBodies_.end()) {
            // The body stays in the event, but eventLine then writes only the reference: a repeat
            // of exchange 3's body becomes "=3".
            event.sameBodyAs = written->second;
        } else {
            writtenBodies_.emplace(key, event.id);
        }
    }
    event.error = answer.error;
    event.url = request.getUrl();
    recordEvent(event);
}
