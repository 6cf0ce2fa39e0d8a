#include <gtest/gtest.h>

#include <vector>

#include "FramePacer.h"
#include "FrameTimeOverlay.h"

namespace {

// A clock that moves only when the pacer sleeps or a frame's work is simulated; a sleep overshoots by
// `oversleep`, as a loaded machine's does.
class FakeClock : public FrameClock {
public:
    double now() override { return time; }
    void sleepUntil(double seconds) override {
        ++sleeps;
        time = std::max(time, seconds + oversleep);
    }
    double time = 100;
    double oversleep = 0;
    int sleeps = 0;
};

constexpr double kInterval = 1.0 / 60;

TEST(FramePacer, OversleepingDoesNotAddUpOnAnAbsoluteSchedule) {
    FakeClock clock;
    clock.oversleep = 0.004;  // every sleep 4 ms late: a relative schedule would give 48 frames a second
    FramePacer pacer(clock, kInterval);
    const double start = clock.time;
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
        pacer.waitForNextFrame();
        clock.time += 0.0006;  // the frame's work
    }
    const double seconds = clock.time - start;
    EXPECT_NEAR(frames / seconds, 60, 0.5);
    EXPECT_EQ(pacer.getResyncCount(), 0u);
}

TEST(FramePacer, FrameTimesAreTheTimeSinceThePreviousFrameStarted) {
    FakeClock clock;
    FramePacer pacer(clock, kInterval);
    EXPECT_NEAR(pacer.waitForNextFrame(), kInterval, 1e-9);
    clock.time += 0.025;  // a slow frame: the next one starts at once, without sleeping
    const int sleepsBefore = clock.sleeps;
    EXPECT_NEAR(pacer.waitForNextFrame(), 0.025, 1e-9);
    EXPECT_EQ(clock.sleeps, sleepsBefore);
    // ... and the one after that is back on the schedule, 3/60 s after the pacer began.
    EXPECT_NEAR(pacer.waitForNextFrame(), 2 * kInterval - 0.025, 1e-9);
    EXPECT_NEAR(clock.time, 100 + 3 * kInterval, 1e-9);
}

TEST(FramePacer, LongStallStartsTheScheduleAfreshInsteadOfRacing) {
    FakeClock clock;
    FramePacer pacer(clock, kInterval);
    pacer.waitForNextFrame();
    clock.time += 0.5;  // the window was dragged for half a second
    const double stalled = pacer.waitForNextFrame();
    EXPECT_NEAR(stalled, 0.5, 1e-9);
    EXPECT_EQ(pacer.getResyncCount(), 1u);
    // No burst of thirty catch-up frames: the next frame waits a whole interval.
    const double before = clock.time;
    pacer.waitForNextFrame();
    EXPECT_NEAR(clock.time - before, kInterval, 1e-9);
}

TEST(FramePacer, ShortHitchIsMadeUpAndTheScheduleKept) {
    FakeClock clock;
    FramePacer pacer(clock, kInterval);
    pacer.waitForNextFrame();
    const double scheduleStart = clock.time;
    clock.time += 0.05;  // a busy machine held the frame for three intervals
    const int sleepsBefore = clock.sleeps;
    pacer.waitForNextFrame();
    pacer.waitForNextFrame();
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.sleeps, sleepsBefore) << "the missed frames run at once";
    for (int i = 0; i < 10; ++i) {
        pacer.waitForNextFrame();
    }
    EXPECT_NEAR(clock.time, scheduleStart + 13 * kInterval, 1e-9) << "back on the same schedule";
    EXPECT_EQ(pacer.getResyncCount(), 0u);
}

TEST(FrameTimeOverlay, ShowsFramesASecondAndTheLatestSplit) {
    FrameTimeOverlay overlay;
    for (int i = 0; i < 300; ++i) {
        overlay.addSample({i % 2 ? 20.0 : 13.0 + 1.0 / 3, 1.5, 2.25});  // 16.67 ms on average
    }
    EXPECT_NEAR(overlay.getFramesPerSecond(), 60, 0.2);
    const std::vector<std::string> lines = overlay.getTextLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "FPS 60.0");
    EXPECT_EQ(lines[1], "FRAME 20.00 MS");
    EXPECT_EQ(lines[2], "LOGIC 1.50 DRAW 2.25");
}

}  // namespace
