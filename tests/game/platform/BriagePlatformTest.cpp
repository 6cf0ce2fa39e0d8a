/*
 * Checks the advertising, analytics, query and sound calls of BriagePlatform by what they leave
 * behind, with no real host or sound output. The fixture empties the process-wide HostCalls state
 * and turns recording on, so a test makes bridge calls and then reads the recorded methods,
 * signatures and arguments in call order. A query can also be given an answer by registering a
 * native for it. The audio test uses no fixture: it starts the engine audio on its recording
 * backend and reads that device's record instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/host/HostCalls.h"
#include "platform/BriagePlatform.h"
#include "support/ScratchDirectory.h"

using engine::HostCalls;

namespace {

class BriagePlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A native left by an earlier test would answer calls that these tests expect to go
        // unanswered.
        HostCalls::clearNatives();
        HostCalls::clearRecord();
        HostCalls::setRecording(true);
    }
    void TearDown() override {
        HostCalls::setRecording(false);
        HostCalls::clearRecord();
    }

    // Names come back in call order. The class check is a non-fatal EXPECT, so a call to a wrong
    // class fails the test while the list is still completed.
    std::vector<std::string> calledMethods() const {
        std::vector<std::string> names;
        for (const engine::HostCallRecord& call : HostCalls::getRecord()) {
            EXPECT_EQ(call.className, "com/lumora/reefglimmer/ReefActivity");
            names.push_back(call.methodName);
        }
        return names;
    }
};

}  // namespace

TEST_F(BriagePlatformTest, InterstitialChanceAtItsEdges) {
    // A fixed seed makes the sampled count further down the same on each run, so its tolerance
    // cannot fail by chance.
    srand48(2024);
    for (int i = 0; i < 200; ++i) {
        BriagePlatform::addInterintitialAd(0);
        BriagePlatform::addMogoInterintitialAd(0);
        BriagePlatform::addBaiduInterintitialAd(0);
    }
    EXPECT_TRUE(HostCalls::getRecord().empty());
    // Draws run from 0 to 99, so a chance of 100 lies above each of them and all 200 calls must
    // reach the host.
    for (int i = 0; i < 200; ++i) {
        BriagePlatform::addInterintitialAd(100);
    }
    EXPECT_EQ(calledMethods(), std::vector<std::string>(200, "showInterstitialAdJNI"));
    HostCalls::clearRecord();
    for (int i = 0; i < 1000; ++i) {
        BriagePlatform::addMogoInterintitialAd(30);
    }
    // 1000 calls at 30 percent give 300 on average with a standard deviation of about 14.5, so 60
    // allows roughly four deviations.
    EXPECT_NEAR(static_cast<double>(HostCalls::getRecord().size()), 300, 60);

    // Seeded with 7, the first draw over 0 ... 99 is 26: a chance of 26 shows nothing, 27 shows the ad.
    for (const auto& [percent, shown] : {std::make_pair(26, 0u), std::make_pair(27, 1u)}) {
        // Clearing and re-seeding for both cases makes each call use the same draw, 26; otherwise
        // the second case would take the next number of the sequence.
        HostCalls::clearRecord();
        srand48(7);
        BriagePlatform::addInterintitialAd(percent);
        EXPECT_EQ(HostCalls::getRecord().size(), shown) << percent;
    }
}

TEST_F(BriagePlatformTest, ArgumentsReachTheHostAsTheBridgeDefinesThem) {
    BriagePlatform::initMogo("mogo-id", 42);
    BriagePlatform::sendDataGoogleAnalytics("WinView", "Win", "RePlay", "12");
    BriagePlatform::sendDataGoogleAnalyticsL("Spin", "Times", "3", "250");
    BriagePlatform::sendContactMail();
    BriagePlatform::setAdBannerViewType(2, 1);
    BriagePlatform::setAdBannerViewType(3, 0);
    const auto& record = HostCalls::getRecord();
    // Fatal on purpose: the checks below index the record up to 5.
    ASSERT_EQ(record.size(), 6u);
    // The signature promises a string and an int. The int that arrives is 0, not the 42 passed in.
    EXPECT_EQ(record[0].signature, "(Ljava/lang/String;I)V");
    EXPECT_EQ(record[0].arguments,
              (std::vector<engine::HostArgument>{std::string("mogo-id"), std::int32_t{0}}));
    // "WinView" does not reach the host: the arguments start at "Win" and end with a 64-bit zero.
    EXPECT_EQ(record[1].methodName, "sendEvent");
    EXPECT_EQ(record[1].arguments,
              (std::vector<engine::HostArgument>{std::string("Win"), std::string("RePlay"), std::string("12"),
                                                 std::int64_t{0}}));
    EXPECT_EQ(record[2].arguments[0], engine::HostArgument(std::string("Times")));
    EXPECT_EQ(record[3].arguments, (std::vector<engine::HostArgument>{std::string("reefglimmer%s-%s-%s")}));
    // The pairs (2, 1) and (3, 0) reach different host methods.
    EXPECT_EQ(record[4].methodName, "setMogoViewAdPointType");
    EXPECT_EQ(record[5].methodName, "setAdmobViewAdPointType");
}

TEST_F(BriagePlatformTest, UnansweredQueriesGiveTheirFixedResults) {
    // This sink discards the log lines written while the queries have no native to answer them.
    engine::setLogSink([](const std::string&) {});
    EXPECT_FALSE(BriagePlatform::isAppInstalled("com.example.other"));
    EXPECT_EQ(BriagePlatform::getAppVersion(), "");
    BriagePlatform::rateUs();
    engine::setLogSink({});
    // Calls without an answer are recorded too, marked as not resolved.
    ASSERT_EQ(HostCalls::getRecord().size(), 3u);
    EXPECT_FALSE(HostCalls::getRecord()[0].resolved);

    // Answering true for one name only shows both that the argument gets through and that the
    // host's result is returned.
    HostCalls::registerNative(BriagePlatform::kHostClass, "isAppInstalled", "(Ljava/lang/String;)Z",
                              [](const std::vector<engine::HostArgument>& arguments) {
                                  return engine::HostResult{std::get<std::string>(arguments[0]) == "yes.app"};
                              });
    EXPECT_TRUE(BriagePlatform::isAppInstalled("yes.app"));
    EXPECT_FALSE(BriagePlatform::isAppInstalled("no.app"));

    EXPECT_FALSE(BriagePlatform::isAppSelf("anything"));
    EXPECT_TRUE(BriagePlatform::isIphoneConfirm());
    EXPECT_FALSE(BriagePlatform::isIpadConfirm());
    EXPECT_TRUE(BriagePlatform::deleteFile("anything"));
    EXPECT_EQ(BriagePlatform::getTimeString("anything"), 0);
    EXPECT_FLOAT_EQ(BriagePlatform::getBatteryLevel(), 1.0f);
}

TEST(BriagePlatformAudioTest, EffectsAndMusicGoToTheEngineAudio) {
    ScratchDirectory scratch;
    const std::string& folder = scratch.path();
    // The files must exist for the search path to find them. Their content is no real audio, which
    // the recording device accepts.
    for (const char* name : {"button_click.mp3", "spingo.wav", "bgm_menu.mp3"}) {
        std::ofstream(folder + name) << "sound";
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // FileUtils is shared, so its paths are put back at the end of the test.
    const std::vector<std::string> savedPaths = files->getSearchPaths();
    files->setSearchPaths({folder});

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->start(engine::AudioBackend::Recording);
    engine::RecordingAudioDevice* device = audio->getRecordingDevice();
    ASSERT_NE(device, nullptr);
    device->clearRecord();

    // A name without an extension is expected to resolve to the .mp3 file, while "spingo.wav"
    // keeps its own.
    BriagePlatform::playSoundEffect("button_click", false, false);
    BriagePlatform::playSoundEffect("spingo.wav", true, true);
    BriagePlatform::playBackgroundMusic("bgm_menu", true);
    BriagePlatform::stopBackgroundMusic("ignored");

    using Kind = engine::AudioRecordEntry::Kind;
    std::vector<engine::AudioRecordEntry> played;
    // The device may note other kinds of entry as well, so only starts and stops are kept before
    // counting.
    for (const engine::AudioRecordEntry& entry : device->getRecord()) {
        if (entry.kind == Kind::EffectPlayed || entry.kind == Kind::MusicStarted ||
            entry.kind == Kind::MusicStopped) {
            played.push_back(entry);
        }
    }
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(std::filesystem::path(played[0].path).filename(), "button_click.mp3");
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(played[0].gain, 1.0f);
    EXPECT_EQ(std::filesystem::path(played[1].path).filename(), "spingo.wav");
    EXPECT_TRUE(played[1].loop);
    EXPECT_EQ(played[2].kind, Kind::MusicStarted);
    EXPECT_EQ(std::filesystem::path(played[2].path).filename(), "bgm_menu.mp3");
    EXPECT_TRUE(played[2].loop);
    EXPECT_EQ(played[3].kind, Kind::MusicStopped);
    EXPECT_TRUE(played[3].releaseData);

    files->setSearchPaths(savedPaths);
}
