/*
 * Waits on absolute deadlines and measures from one frame start to the next, the first wait
 * counting from construction.
 */
#include "FramePacer.h"

FramePacer::FramePacer(FrameClock& clock, double intervalSeconds, double stallFrames)
    : clock_(clock), interval_(intervalSeconds), stallFrames_(stallFrames) {
    previousStart_ = clock_.now();
    deadline_ = previousStart_ + interval_;
}

void FramePacer::setInterval(double seconds) {
    if (seconds > 0) {
        // Shifts the pending deadline by the difference: due at 2.020 with a 0.020 interval, a
        // change to 0.030 makes it 2.030.
        deadline_ += seconds - interval_;
        interval_ = seconds;
    }
}

double FramePacer::waitForNextFrame() {
    if (clock_.now() < deadline_) {
        clock_.sleepUntil(deadline_);
    }
    const double start = clock_.now();
    if (start - deadline_ > stallFrames_ * interval_) {
        ++resyncs_;
        deadline_ = start + interval_;
    } else {
        deadline_ += interval_;
    }
    const double elapsed = start - previousStart_;
    previousStart_ = start;
    return elapsed;
}
