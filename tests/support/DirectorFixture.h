#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Director.h"

namespace engine {
class Scene;
}  // namespace engine

// For engine tests that drive the director by hand: every test starts from a fresh director and leaves
// nothing behind for the next.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director& director() { return *engine::Director::getInstance(); }
    // Runs `frames` frames of exactly 1/60 s without drawing.
    void runFrames(int frames);
    // Runs `scene` as the first scene and steps one frame, after which it is the running scene.
    void runScene(engine::Scene* scene);
};
