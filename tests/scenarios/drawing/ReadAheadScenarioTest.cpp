#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "GameApp.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"
#include "screens/MainMenu.h"
#include "support/GameHarness.h"

namespace {

// In a window pictures are read ahead: a frame that meets one not decoded yet is not shown, and a screen
// that decodes its sheet as it is built waits for it. Here the game runs with GL and no display on a screen
// that keeps its picture, as a window does, through the splash, the menu, the help and the game screen:
// every frame shown must be the whole frame, with every picture in it, and no screen may stay unshown long.
class ReadAheadScenario : public ::testing::Test {
protected:
    void SetUp() override {
        GameHarness::Options options;
        options.glScreen = true;
        harness_ = std::make_unique<GameHarness>(options);
        if (!harness_->hasRenderer()) {
            GTEST_SKIP() << "no GL without a display here (Mesa's EGL)";
        }
        engine::TextureCache::getInstance()->setReadsAhead(true);
        engine::Director::getInstance()->setHoldsSceneSwitchForPictures(true);
        app_ = new GameApp(11);
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
    }
    void TearDown() override {
        engine::TextureCache::getInstance()->setReadsAhead(false);
        harness_.reset();
        if (app_) {
            app_->release();
        }
    }

    // Runs `frames` frames, each drawn as a window draws it; a frame shown is compared with the whole
    // frame drawn afresh. Frames left unshown give the decoding thread real time.
    void runAndCompare(int frames) {
        engine::Director* director = engine::Director::getInstance();
        engine::Renderer* renderer = director->getRenderer();
        for (int i = 0; i < frames && !HasFailure(); ++i) {
            harness_->runFrames(1);
            if (!director->renderChangedAreas()) {
                if (engine::TextureCache::getInstance()->getReadAheadCount() > 0 ||
                    !director->getRunningScene()) {
                    ++unshownInARow_;
                    ++framesUnshown_;
                    EXPECT_LT(unshownInARow_, 60)
                        << "frame " << harness_->frame() << " still waits for pictures";
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                continue;
            }
            unshownInARow_ = 0;
            const std::vector<std::uint8_t> shown = renderer->readPixels();
            director->renderScene();
            const std::vector<std::uint8_t> whole = renderer->readPixels();
            ASSERT_EQ(shown.size(), whole.size());
            std::size_t differing = 0;
            for (std::size_t p = 0; p + 3 < shown.size(); p += 4) {
                differing +=
                    shown[p] != whole[p] || shown[p + 1] != whole[p + 1] || shown[p + 2] != whole[p + 2];
            }
            EXPECT_EQ(differing, 0u) << "frame " << harness_->frame() << " showed a picture not read yet";
        }
    }

    std::unique_ptr<GameHarness> harness_;
    GameApp* app_ = nullptr;
    int framesUnshown_ = 0;
    int unshownInARow_ = 0;
};

TEST_F(ReadAheadScenario, EveryScreenIsShownWholeOnceItsPicturesAreIn) {
    runAndCompare(30);
    EXPECT_GT(framesUnshown_, 0) << "the splash's picture was read ahead";
    runAndCompare(240);
    ASSERT_NE(harness_->sceneChild(MainMenu::kLayerTag), nullptr);
    framesUnshown_ = 0;
    // The first game opens with its help over the menu; closing it builds the game screen.
    ASSERT_TRUE(harness_->tapFrame("btn_start.png"));
    runAndCompare(90);
    ASSERT_TRUE(harness_->tapFrame("btn_hclose.png")) << "the help is open";
    runAndCompare(180);
    EXPECT_EQ(harness_->sceneChild(MainMenu::kLayerTag), nullptr) << "the game screen runs";
    EXPECT_GT(framesUnshown_, 0) << "the help and the game screen read their pictures ahead";
    EXPECT_EQ(engine::TextureCache::getInstance()->getReadAheadCount(), 0u);
}

}  // namespace
