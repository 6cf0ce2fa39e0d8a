#pragma once

// Where the frame pacer reads the time and waits: the steady clock of the machine, or a clock of a
// test's own.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since some fixed point, never going back.
    virtual double now() = 0;
    // Returns no earlier than `seconds` (on the same scale as now()).
    virtual void sleepUntil(double seconds) = 0;

    // The machine's steady clock.
    static FrameClock& steady();
};
