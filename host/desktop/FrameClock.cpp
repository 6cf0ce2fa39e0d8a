/*
 * Puts the frame clock on std::chrono::steady_clock: now() gives seconds since that clock's epoch,
 * and sleepUntil() turns such a value back into a time point, so a deadline computed from now()
 * can be slept on directly.
 */
#include "FrameClock.h"

#include <chrono>
#include <thread>

namespace {

class SteadyFrameClock : public FrameClock {
public:
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleepUntil(double seconds) override {
        const auto deadline = std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds)));
        std::this_thread::sleep_until(deadline);
    }
};

}  // namespace

FrameClock& FrameClock::steady() {
    static SteadyFrameClock clock;
    return clock;
}
