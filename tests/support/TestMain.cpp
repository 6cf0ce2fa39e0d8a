#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"

// Every test program runs without a display or a sound card, and meets no web service unless the test
// brings its own: nothing answers on port 9, so a reference service left running on the game's default
// address (scripts/run starts one) cannot open the daily bonus under a test.
int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("REEF_WEB_BASE_URL", "http://127.0.0.1:9", 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test that made objects without running a frame leaves them in the pool; release them so that
    // the leak checker only reports real leaks.
    engine::AutoreleasePool::shared().drain();
    return result;
}
