/*
 * Starts the whole game through GameApp and follows it from the splash to the menu, the game
 * screen, the background and the back key. A test calls launch(), often reachMenu(), then moves
 * time on through the harness and reads the results from the scene, the recorded host calls or
 * audio, and the shared VariableBank. Tests that launch more than once call TearDown() and clear
 * app_ between rounds, because every launch() builds a new harness and app.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <memory>
#include <thread>

#include "GameApp.h"
#include "board/GamePlayLayer.h"
#include "engine/files/FileUtils.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/MainMenu.h"
#include "screens/RateLayer.h"
#include "screens/WPSplash.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"
#include "support/ReloadedBank.h"

namespace {

// The game launched the way the host launches it: GameApp's launch hook on a headless engine.
class StartupScenario : public ::testing::Test {
protected:
    // The language is set before the launch hook runs, so that everything chosen from then on sees
    // it. A repeated call needs the former app released first, since app_ is simply overwritten.
    void launch(int frameWidth = 640, int frameHeight = 960,
                engine::LanguageType language = engine::LanguageType::English) {
        GameHarness::Options options;
        options.frameWidth = frameWidth;
        options.frameHeight = frameHeight;
        harness_ = std::make_unique<GameHarness>(options);
        app_ = new GameApp(7);
        app_->setCurrentLanguage(language);
        // A failed ASSERT here leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
    }
    // The host methods called so far, by name.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> names;
        for (const auto& call : harness_->hostCalls()) {
            names.push_back(call.methodName);
        }
        return names;
    }
    // The harness goes first, while the app object still exists. app_ keeps its old value after
    // the release, so a test that calls this itself must set it to null, or the framework's own
    // call at the end would release the app a second time.
    void TearDown() override {
        harness_.reset();
        if (app_) {
            app_->release();
        }
    }
    // Waits out the splash. The limit of 400 makes a menu that never comes a failure instead of an
    // endless wait.
    void reachMenu() {
        ASSERT_TRUE(
            harness_->runUntil([this] { return harness_->sceneChild(MainMenu::kLayerTag) != nullptr; }, 400));
    }

    std::unique_ptr<GameHarness> harness_;
    GameApp* app_ = nullptr;
};

TEST_F(StartupScenario, SplashCountsTheLaunchEarlyAndHandsOverToTheMenuAfterThreeSeconds) {
    launch();
    // One frame is run before the scene is inspected.
    harness_->runFrames(1);
    ASSERT_TRUE(harness_->runningScene());
    EXPECT_TRUE(dynamic_cast<WPSplash*>(harness_->runningScene()->getChildren().front().get()));

    harness_->runSeconds(0.2f);
    EXPECT_EQ(reloadedBank()->getLaunchTimes(), 1) << "the launch is saved at 0.1 s";

    harness_->runSeconds(2.8f);  // 3.0 s in: still the splash
    EXPECT_EQ(harness_->sceneChild(MainMenu::kLayerTag), nullptr);
    // Together with the earlier waits this comes to about 3.2 s, just past the three-second mark.
    harness_->runSeconds(0.2f);
    EXPECT_NE(dynamic_cast<MainMenu*>(harness_->sceneChild(MainMenu::kLayerTag)), nullptr);
}

// Progress is written off the frame, yet nothing saved is still in flight once the game is in the
// background, where it may be ended without another word.
TEST_F(StartupScenario, NothingSavedIsInFlightOnceTheGameIsInTheBackground) {
    launch();
    reachMenu();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The pause of 2 ms in each write step keeps a save busy long enough to be caught in flight;
    // without it the write could finish by luck before the check. Returning None lets the write go
    // through unharmed.
    files->setWriteFaultHookForTesting([](engine::FileUtils::WriteStep, const std::string&, int&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return engine::FileUtils::WriteFault::None;
    });
    VariableBank* bank = VariableBank::sharedBank();
    bank->setMaxLevel(7);
    bank->saveInfoToFile();
    app_->applicationDidEnterBackground();
    EXPECT_EQ(bank->savesInFlight(), 0u);
    // The hook sits on the shared FileUtils instance, so it is taken off once the check is done.
    files->setWriteFaultHookForTesting({});
    EXPECT_EQ(reloadedBank()->getMaxLevel(), 7);
}

TEST_F(StartupScenario, AdNetworksFollowTheLanguage) {
    using ::testing::Contains;
    using ::testing::Not;
    launch(640, 960, engine::LanguageType::Chinese);
    // 0.2 s takes the splash past the 0.1 s it waits before starting the ads.
    harness_->runSeconds(0.2f);
    EXPECT_THAT(hostMethods(), Contains("initMogoBanner"));
    EXPECT_THAT(hostMethods(), Contains("initMogoInterstitial"));
    EXPECT_THAT(hostMethods(), Not(Contains("initAdmobBanner")));
    // The second language needs a fresh launch, with its own record of host calls; otherwise the
    // Mogo calls of the first would still be listed.
    TearDown();
    app_ = nullptr;

    launch(640, 960, engine::LanguageType::Japanese);
    harness_->runSeconds(0.2f);
    EXPECT_THAT(hostMethods(), Contains("initAdmobBanner"));
    EXPECT_THAT(hostMethods(), Contains("initAdmobInterstitial"));
    EXPECT_THAT(hostMethods(), Not(Contains("initMogoBanner")));
}

// The splash draws over 0 ... 99 and takes AdMob pair A for a draw of 10 or less: the seeds 16 and 132
// make that first draw 10 and 11.
TEST_F(StartupScenario, AdMobPairAIsTakenForDrawsUpToTen) {
    for (const auto& [seed, banner] :
         {std::make_pair(16L, "desktop-admob-banner-a"), std::make_pair(132L, "desktop-admob-banner-b")}) {
        // In the first round there is nothing to tear down: the harness and app_ are both null and
        // the call has no effect.
        TearDown();
        app_ = nullptr;
        launch();
        harness_->runFrames(1);  // the splash waits 0.1 s before it starts the ads
        // Seeding comes after the launch and the first frame, so that numbers drawn during those
        // cannot shift the splash's draw.
        srand48(seed);
        harness_->runSeconds(0.2f);
        // Stays empty when no banner call with an argument was recorded, which fails the
        // comparison below for either seed.
        std::string shown;
        for (const auto& call : harness_->hostCalls()) {
            if (call.methodName == "initAdmobBanner" && !call.arguments.empty()) {
                shown = std::get<std::string>(call.arguments.front());
            }
        }
        EXPECT_EQ(shown, banner) << "seed " << seed;
    }
}

TEST_F(StartupScenario, MusicStartsAtTheSplashEndOnlyWhenItIsOn) {
    for (bool musicOn : {true, false}) {
        launch();
        // Set after the launch but before the splash ends, which is when the setting has to be
        // obeyed.
        VariableBank::sharedBank()->setIsPlayMusic(musicOn);
        reachMenu();
        // Each round has a new harness, so the record searched here holds nothing from the round
        // before.
        bool started = false;
        for (const auto& entry : harness_->audioRecord()) {
            started |= entry.kind == engine::AudioRecordEntry::Kind::MusicStarted;
        }
        EXPECT_EQ(started, musicOn);
        TearDown();
        app_ = nullptr;
    }
}

TEST_F(StartupScenario, PlayOnTheMenuStartsTheGameScreen) {
    launch();
    reachMenu();
    VariableBank::sharedBank()->setIsFirstTimeGame(false);
    harness_->tap(160, 190);  // the play button
    ASSERT_TRUE(
        harness_->runUntil([this] { return harness_->sceneChild(GamePlayLayer::kTag) != nullptr; }, 120));
    EXPECT_EQ(VariableBank::sharedBank()->getFromType(), EnterNewGame);
}

TEST_F(StartupScenario, BackgroundSavesTheBoardAndForegroundReloadsTheProgress) {
    launch();
    reachMenu();
    VariableBank::sharedBank()->setIsFirstTimeGame(false);
    harness_->tap(160, 190);
    ASSERT_TRUE(
        harness_->runUntil([this] { return harness_->sceneChild(GamePlayLayer::kTag) != nullptr; }, 120));
    harness_->runSeconds(2);
    // Shows that particle files were cached at all; without this the zero expected after going to
    // the background would prove nothing.
    EXPECT_GT(engine::ParticleSystem::getCachedFileCount(), 0u);

    harness_->background();
    EXPECT_TRUE(std::filesystem::exists(harness_->writablePath() + "cell_info_file.plist"));
    EXPECT_EQ(engine::ParticleSystem::getCachedFileCount(), 0u) << "particle files go with the sheets";
    EXPECT_EQ(VariableBank::sharedBank()->getFocusLayerTag(), GamePlayLayer::kTag);
    const int level = VariableBank::sharedBank()->getLevel();
    // The saved file still holds the old level. If the foreground did not reload it, the level
    // would stay 40 too high.
    VariableBank::sharedBank()->setLevel(level + 40);  // changed in memory only
    harness_->foreground();
    EXPECT_EQ(VariableBank::sharedBank()->getLevel(), level);
    harness_->runFrames(5);
    EXPECT_NE(harness_->sceneChild(GamePlayLayer::kTag), nullptr);
}

TEST_F(StartupScenario, BackgroundFromTheMenuSavesProgressWithoutABoard) {
    launch();
    reachMenu();
    harness_->background();
    EXPECT_TRUE(std::filesystem::exists(harness_->writablePath() + "variable_info_file.plist"));
    // No game screen was opened in this run, so there is no board to write.
    EXPECT_FALSE(std::filesystem::exists(harness_->writablePath() + "cell_info_file.plist"));
    EXPECT_EQ(VariableBank::sharedBank()->getFocusLayerTag(), MainMenu::kLayerTag);
    harness_->foreground();
}

TEST_F(StartupScenario, FitPolicyFollowsTheFrameAspect) {
    struct Case {
        int width;
        int height;
        float visibleHeight;
    };
    // The design area is 320 by 480. At 720 wide the scale is 720 / 320 = 2.25, so 1280 pixels
    // show about 568.9 units of height. At 768 by 1024 the height limits the scale to about 2.13,
    // and 320 units fill only some 683 of the 768 pixels.
    const Case cases[] = {
        {768, 1024, 480},           // 1.33: the whole design area, letter-boxed
        {640, 960, 480},            // exactly 1.5: fixed width
        {720, 1280, 1280 / 2.25f},  // tall: fixed width shows more height
    };
    for (const Case& c : cases) {
        launch(c.width, c.height);
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        EXPECT_FLOAT_EQ(visible.width, 320) << c.width << "x" << c.height;
        EXPECT_NEAR(visible.height, c.visibleHeight, 1.0f) << c.width << "x" << c.height;
        TearDown();
        app_ = nullptr;
    }
}

// The prompt itself must come up, half a second after the menu asks for it, on the third and fifth
// launch and not on the others, and never once the player has rated.
TEST_F(StartupScenario, RatingPromptIsDueOnOddLaunchesFromTheThird) {
    launch();
    reachMenu();
    auto* menu = dynamic_cast<MainMenu*>(harness_->sceneChild(MainMenu::kLayerTag));
    ASSERT_NE(menu, nullptr);
    VariableBank* bank = VariableBank::sharedBank();
    // Looks 0.3 s and again 0.7 s after asking, on either side of the half second. A prompt that
    // came up is removed, so the next round cannot mistake it for its own.
    const auto promptAfterAsking = [&] {
        menu->handleRatePopup();
        harness_->runSeconds(0.3f);
        const bool early = harness_->sceneChild(RateLayer::kTag) != nullptr;
        harness_->runSeconds(0.4f);
        engine::Node* prompt = harness_->sceneChild(RateLayer::kTag);
        EXPECT_FALSE(early) << "the prompt waits half a second";
        if (prompt) {
            prompt->removeFromParent();
            harness_->runFrames(1);
        }
        return prompt != nullptr;
    };
    for (int launches = 1; launches <= 6; ++launches) {
        bank->setLaunchTimes(launches);
        EXPECT_EQ(promptAfterAsking(), launches == 3 || launches == 5) << launches;
    }
    // Five launches brought up the prompt in the loop above, so its absence now is due to the
    // rated flag alone.
    bank->setIsRated(true);
    bank->setLaunchTimes(5);
    EXPECT_FALSE(promptAfterAsking());
}

TEST_F(StartupScenario, BackKeyOnTheMenuEndsTheGame) {
    launch();
    reachMenu();
    harness_->pressBack();
    // Either sign counts as the end: the director's flag or the lack of a running scene.
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded() ||
                engine::Director::getInstance()->getRunningScene() == nullptr);
}

}  // namespace
