#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"

// Every test starts from a fresh director and leaves nothing behind for the next.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    engine::Director& director() { return *engine::Director::getInstance(); }
    // Runs `frames` frames of exactly 1/60 s without drawing.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            director().mainLoop(1.0f / 60, false);
        }
    }
};
