/*
 * Drives the AudioEngine singleton on its recording backend, so each test can compare the entries
 * that reached the device with what it asked for. The fixture writes short sounds into a searched
 * folder, starts the engine and captures log lines. Tests then call the engine by bare file name
 * and read the entries back in order. The engine and device pointers are borrowed, and the
 * singleton is destroyed after each test so that no volume, music or record carries over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AudioTestDirectory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Log.h"
#include "support/TestSounds.h"

using engine::AudioEngine;
using engine::AudioRecordEntry;
using Kind = engine::AudioRecordEntry::Kind;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"button_click.mp3", "clearpop.aac", "spingo.wav", "music.mp3"}) {
            // All four names get the same kind of WAV data, whatever their extension says.
            ASSERT_TRUE(testsounds::writeSineWav(files.file(name), 22050, 1, 0.05));
        }
        audio = AudioEngine::getInstance();
        audio->start(engine::AudioBackend::Recording);
        // Must follow start() with the Recording backend, since the engine has no recording device
        // to give under a real one.
        recording = audio->getRecordingDevice();
        ASSERT_NE(recording, nullptr);
        // Starting up must record nothing by itself, because the tests index entries from 0.
        ASSERT_TRUE(recording->getRecord().empty());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is replaced before logLines goes away.
        engine::setLogSink({});
        AudioEngine::destroyInstance();
    }

    // Destroyed after TearDown has run, so the folder and its search path outlast the engine.
    AudioTestDirectory files;
    AudioEngine* audio = nullptr;
    engine::RecordingAudioDevice* recording = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(AudioEngineTest, RecordsEffectsAndMusicInOrderWithTheirArguments) {
    audio->playBackgroundMusic("music.mp3", true);
    unsigned int click = audio->playEffect("button_click.mp3");
    // The arguments after the name are loop, pitch, pan and gain, as the checks on record[2] show.
    unsigned int pop = audio->playEffect("clearpop.aac", true, 1.5f, -0.25f, 0.5f);
    audio->stopEffect(pop);
    audio->stopBackgroundMusic(true);

    // Zero is the answer for an effect that did not play, so real ids must be non-zero and
    // distinct.
    EXPECT_NE(click, 0u);
    EXPECT_NE(pop, 0u);
    EXPECT_NE(click, pop);
    const auto& record = recording->getRecord();
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0].kind, Kind::MusicStarted);
    EXPECT_EQ(record[0].path, files.file("music.mp3"));  // resolved through the search paths
    EXPECT_TRUE(record[0].loop);

    EXPECT_EQ(record[1].kind, Kind::EffectPlayed);
    EXPECT_EQ(record[1].path, files.file("button_click.mp3"));
    // With only a name given, the effect plays once at pitch 1, centred and at full gain.
    EXPECT_FALSE(record[1].loop);
    EXPECT_FLOAT_EQ(record[1].pitch, 1.0f);
    EXPECT_FLOAT_EQ(record[1].pan, 0.0f);
    EXPECT_FLOAT_EQ(record[1].gain, 1.0f);

    EXPECT_EQ(record[2].path, files.file("clearpop.aac"));
    EXPECT_TRUE(record[2].loop);
    EXPECT_FLOAT_EQ(record[2].pitch, 1.5f);
    EXPECT_FLOAT_EQ(record[2].pan, -0.25f);
    EXPECT_FLOAT_EQ(record[2].gain, 0.5f);
    EXPECT_EQ(record[2].effectId, pop);

    EXPECT_EQ(record[3].kind, Kind::EffectStopped);
    EXPECT_EQ(record[3].effectId, pop);
    EXPECT_EQ(record[4].kind, Kind::MusicStopped);
    EXPECT_TRUE(record[4].releaseData);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EffectsVolumeZeroSilencesEveryEffect) {
    audio->setEffectsVolume(0.0f);
    // Setting the volume leaves an entry of its own, so the record is emptied to let the check
    // below speak for playEffect alone.
    recording->clearRecord();
    EXPECT_EQ(audio->playEffect("button_click.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("spingo.wav", false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_TRUE(recording->getRecord().empty());

    // Music is not an effect: it keeps playing.
    audio->playBackgroundMusic("music.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->setEffectsVolume(1.0f);
    EXPECT_NE(audio->playEffect("button_click.mp3"), 0u);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndReachTheDevice) {
    // 1.7 comes down to 1 and -0.5 goes up to 0, and the device must receive the clamped values,
    // not the ones asked for.
    audio->setBackgroundMusicVolume(1.7f);
    audio->setEffectsVolume(-0.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);
    const auto& record = recording->getRecord();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].kind, Kind::MusicVolume);
    EXPECT_FLOAT_EQ(record[0].volume, 1.0f);
    EXPECT_EQ(record[1].kind, Kind::EffectsVolume);
    EXPECT_FLOAT_EQ(record[1].volume, 0.0f);
}

TEST_F(AudioEngineTest, MusicPausesAndResumes) {
    audio->playBackgroundMusic("music.mp3", true);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    audio->resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MissingSoundPlaysNothingAndIsReportedOnce) {
    logLines.clear();
    EXPECT_EQ(audio->playEffect("no_such_sound.mp3"), 0u);
    // How many lines the first failure logs is left open, but the second request for the same name
    // must add none.
    std::size_t linesAfterFirst = logLines.size();
    EXPECT_GE(linesAfterFirst, 1u);
    EXPECT_EQ(audio->playEffect("no_such_sound.mp3"), 0u);
    EXPECT_EQ(logLines.size(), linesAfterFirst);
    EXPECT_TRUE(recording->getRecord().empty());
}

TEST_F(AudioEngineTest, PitchIsKeptWithinTwoOctaves) {
    // Zero and negative pitches fall back to 1 instead of being clamped. Positive ones are held
    // between 1/4 and 4, two octaves each way, so 0.01 becomes 0.25, 100 becomes 4 and 1.6 passes
    // unchanged.
    const std::pair<float, float> cases[] = {
        {0.0f, 1.0f}, {-2.0f, 1.0f}, {0.01f, 0.25f}, {100.0f, 4.0f}, {1.6f, 1.6f}};
    for (const auto& [asked, played] : cases) {
        recording->clearRecord();
        audio->playEffect("button_click.mp3", false, asked);
        ASSERT_EQ(recording->getRecord().size(), 1u);
        EXPECT_FLOAT_EQ(recording->getRecord()[0].pitch, played) << asked;
    }
}

}  // namespace
