#pragma once

#include <cstdint>

#include "FrameClock.h"

// Keeps a window's frames on an absolute schedule: each deadline is the previous one plus the frame
// interval, so time lost oversleeping one frame is made up by the next instead of adding up. After a
// long stall (the window dragged, the machine busy) it starts the schedule afresh from now rather than
// racing through the frames it missed.
class FramePacer {
public:
    // Frames every `intervalSeconds` on `clock`; a frame that starts more than `stallFrames` intervals
    // late restarts the schedule. Six frames (0.1 s at 60 a second) lets the short hitches of a busy
    // machine be made up, while a real stall does not turn into a burst of frames.
    FramePacer(FrameClock& clock, double intervalSeconds, double stallFrames = 6);

    // Waits for the next frame's deadline (not at all when it is already past) and returns the seconds
    // since the previous frame started: the time the game should advance by.
    double waitForNextFrame();
    // Changes the interval from the next deadline on (the game asked for another frame rate).
    void setInterval(double seconds);
    // Times the schedule started afresh after a stall.
    std::uint64_t getResyncCount() const { return resyncs_; }

private:
    FrameClock& clock_;
    double interval_;
    double stallFrames_;
    double deadline_;
    double previousStart_;
    std::uint64_t resyncs_ = 0;
};
