#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameApp.h"
#include "engine/scene/Director.h"
#include "screens/MainMenu.h"
#include "support/GameHarness.h"

namespace {

// A window draws only what changed since the last frame, and nothing when nothing did. Here the game
// runs with GL and no display on a screen that keeps its picture, as a window on a processor-drawn GL
// does; every frame is drawn that way and then drawn whole over it, and the two pictures must be the same.
class ChangedAreaScenario : public ::testing::Test {
protected:
    void SetUp() override {
        GameHarness::Options options;
        options.glScreen = true;
        harness_ = std::make_unique<GameHarness>(options);
        if (!harness_->hasRenderer()) {
            GTEST_SKIP() << "no GL without a display here (Mesa's EGL)";
        }
        app_ = new GameApp(11);
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        renderer_ = engine::Director::getInstance()->getRenderer();
        ASSERT_TRUE(renderer_ && renderer_->keepsFrameAfterPresent());
    }
    void TearDown() override {
        harness_.reset();
        if (app_) {
            app_->release();
        }
    }

    // Runs a frame, draws what changed, and compares that with the whole frame drawn afresh.
    void runAndCompare(const std::function<void()>& input = nullptr) {
        if (input) {
            input();
        }
        harness_->runFrames(1);
        engine::Director* director = engine::Director::getInstance();
        const bool drew = director->renderChangedAreas();
        const std::vector<engine::Rect> areas = director->getChangedAreas();
        const std::vector<std::uint8_t> changed = renderer_->readPixels();
        director->renderScene();
        const std::vector<std::uint8_t> whole = renderer_->readPixels();
        ASSERT_EQ(changed.size(), whole.size());
        const std::size_t differing = differingPixels(changed, whole);
        EXPECT_EQ(differing, 0u) << "frame " << harness_->frame() << ": " << areas.size() << " areas drawn";
        if (!drew) {
            ++framesSkipped_;
        } else if (drawnShare(areas) < 0.5) {
            ++framesDrawnInPart_;
        }
    }
    void runAndCompare(int frames) {
        for (int i = 0; i < frames && !HasFailure(); ++i) {
            runAndCompare();
        }
    }
    // A finger dragged across the menu's water from `from` to `to`, a move each frame.
    void dragAndCompare(const engine::Point& from, const engine::Point& to, int frames) {
        engine::Director* director = engine::Director::getInstance();
        runAndCompare([&] { director->queueTouchAtPoint(engine::TouchPhase::Began, 0, from); });
        for (int i = 1; i <= frames; ++i) {
            const engine::Point at = from + (to - from) * (static_cast<float>(i) / frames);
            runAndCompare([&] { director->queueTouchAtPoint(engine::TouchPhase::Moved, 0, at); });
        }
        runAndCompare([&] { director->queueTouchAtPoint(engine::TouchPhase::Ended, 0, to); });
    }

    static std::size_t differingPixels(const std::vector<std::uint8_t>& a,
                                       const std::vector<std::uint8_t>& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
            // The screen's alpha is never shown.
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        }
        return count;
    }
    double drawnShare(const std::vector<engine::Rect>& areas) const {
        const engine::Size size = renderer_->getOutputSize();
        double drawn = 0;
        for (const engine::Rect& area : areas) {
            drawn += area.size.width * area.size.height;
        }
        return drawn / (size.width * size.height);
    }

    std::unique_ptr<GameHarness> harness_;
    GameApp* app_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    int framesSkipped_ = 0;
    int framesDrawnInPart_ = 0;
};

TEST_F(ChangedAreaScenario, TheSplashTheMenuItsRipplesAndTheBoardShowWhatWholeFramesShow) {
    // The splash stands still: its frames after the first need no drawing at all.
    runAndCompare(60);
    EXPECT_GT(framesSkipped_, 50);
    ASSERT_TRUE(
        harness_->runUntil([this] { return harness_->sceneChild(MainMenu::kLayerTag) != nullptr; }, 400));
    framesSkipped_ = 0;
    // The idle menu: the corner wheel turns and the bubbles drift, the rest stands.
    runAndCompare(120);
    EXPECT_GT(framesDrawnInPart_, 100);
    // Ripples bend the whole picture of the water, then settle.
    dragAndCompare(engine::Point(40, 100), engine::Point(280, 380), 20);
    runAndCompare(100);
    // Into the first game and its help, then taps on the board.
    runAndCompare([this] { ASSERT_TRUE(harness_->tapFrame("btn_start.png")); });
    runAndCompare(150);
    for (int tap = 0; tap < 6 && !HasFailure(); ++tap) {
        const engine::Point cell(16 + 32 * (tap % 10), 69 + 32 * (tap / 3));
        runAndCompare([&] {
            const engine::Point pixels = engine::Director::getInstance()->convertToUI(cell);
            engine::Director::getInstance()->queueTouchBegan(0, pixels.x, pixels.y);
            engine::Director::getInstance()->queueTouchEnded(0, pixels.x, pixels.y);
        });
        runAndCompare(30);
    }
}

}  // namespace
