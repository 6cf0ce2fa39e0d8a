/*
 * Steps the one shared director by hand and resets it around each test; gtest calls TearDown even
 * after a failed assertion.
 */
#include "support/DirectorFixture.h"

#include "engine/scene/Scene.h"

void DirectorFixture::SetUp() {
    engine::Director::getInstance()->reset();
}

void DirectorFixture::TearDown() {
    engine::Director::getInstance()->reset();
}

void DirectorFixture::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        director().mainLoop(1.0f / 60, false);
    }
}

void DirectorFixture::runScene(engine::Scene* scene) {
    director().runWithScene(scene);
    runFrames(1);
}
