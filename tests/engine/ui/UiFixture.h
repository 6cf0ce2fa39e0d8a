#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/TouchGroup.h"
#include "support/ScratchDirectory.h"

// A running 320 x 480 scene (one design point per pixel) drawn offscreen, with a touch group on it
// and a scratch folder for pictures and layout files.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        renderer_ = engine::Renderer::createOffscreen(320, 480);
        ASSERT_TRUE(renderer_);
        director().setRenderer(renderer_.get());
        director().setFrameSize(320, 480);
        director().setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
        scene_ = engine::Scene::create();
        group_ = engine::TouchGroup::create();
        scene_->addChild(group_);
        director().runWithScene(scene_);
        runFrames(1);
    }
    void TearDown() override {
        group_.reset();
        scene_.reset();
        director().reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        director().setRenderer(nullptr);
    }

    engine::Director& director() { return *engine::Director::getInstance(); }
    engine::TouchGroup* group() { return group_; }
    engine::Scene* scene() { return scene_; }
    engine::Renderer& renderer() { return *renderer_; }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            director().mainLoop(1.0f / 60, false);
        }
    }
    // Design points (origin bottom-left) as frame pixels (origin top-left).
    static float frameY(float y) { return 480 - y; }
    void tap(float x, float y) {
        director().queueTouchBegan(1, x, frameY(y));
        runFrames(1);
        director().queueTouchEnded(1, x, frameY(y));
        runFrames(1);
    }
    // Drags from (x1, y1) to (x2, y2) in `steps` moves, one a frame, rests `restFrames` frames, then
    // lifts the finger.
    void drag(float x1, float y1, float x2, float y2, int steps, int restFrames = 0) {
        director().queueTouchBegan(1, x1, frameY(y1));
        runFrames(1);
        for (int step = 1; step <= steps; ++step) {
            const float t = static_cast<float>(step) / steps;
            director().queueTouchMoved(1, x1 + (x2 - x1) * t, frameY(y1 + (y2 - y1) * t));
            runFrames(1);
        }
        runFrames(restFrames);
        director().queueTouchEnded(1, x2, frameY(y2));
        runFrames(1);
    }

    // Writes a width x height PNG of one colour into the scratch folder; returns its full path.
    std::string writePicture(const std::string& name, int width, int height, engine::Color4B color) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < width * height; ++i) {
            rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
        }
        const std::string path = scratch_.path() + name;
        EXPECT_TRUE(engine::Image(width, height, rgba).savePng(path));
        return path;
    }
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = scratch_.path() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::string& scratchPath() const { return scratch_.path(); }

    // The colour of design point (x, y) after drawing the scene.
    engine::Color4B pixelAt(float x, float y) {
        director().drawScene();
        const std::vector<std::uint8_t> pixels = renderer_->readPixels();
        const std::size_t at = (static_cast<std::size_t>(frameY(y)) * 320 + static_cast<std::size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

private:
    ScratchDirectory scratch_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::TouchGroup> group_;
};
