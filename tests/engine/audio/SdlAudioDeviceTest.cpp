/*
 * Checks the SDL_mixer audio device against real files: decoding, pitch, refusals, volume,
 * channels and music. Each fixture test gets a fresh folder of sounds, a newly opened device and a
 * log sink that collects lines, so a test can count what the device reported as well as see what
 * it returned. An effect id of 0 means that nothing was played. The last test goes through
 * AudioEngine instead, to cover name lookup on the same backend.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioTestDirectory.h"
#include "OggWriter.h"
#include "audio/sdl/SdlAudioDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "support/TestSounds.h"

using engine::SdlAudioDevice;

namespace {

// The real SDL2_mixer backend, on SDL's dummy sound driver.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    // The sink is set before the device opens, so a line logged while opening is counted too; the
    // tests that expect an empty or one-line log depend on opening being silent.
    void SetUp() override {
        ASSERT_TRUE(testsounds::writeSineWav(files.file("tone.wav"), 22050, 1, 0.25));
        ASSERT_TRUE(testsounds::writeSineOgg(files.file("clearpop.aac"), 44100, 0.5));
        std::ofstream(files.file("broken.wav")) << "RIFF but not really a sound";
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        device = SdlAudioDevice::open();
        ASSERT_NE(device, nullptr) << "SDL_AUDIODRIVER=dummy should open";
    }
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed. The
    // device goes first, while its log lines still have somewhere to go.
    void TearDown() override {
        device.reset();
        engine::setLogSink({});
    }

    AudioTestDirectory files;
    std::unique_ptr<SdlAudioDevice> device;
    std::vector<std::string> logLines;
};

TEST_F(SdlAudioDeviceTest, DecodesWavAndOggStoredUnderAnAacName) {
    // 0.25 s at 22.05 kHz, converted to the 44.1 kHz output.
    EXPECT_NEAR(static_cast<double>(device->decodedFrames(files.file("tone.wav"), 1.0f)), 0.25 * 44100, 64);
    // The expected length is 22050 frames. The slack is far wider than the WAV's 64 frames, so the
    // test does not depend on the exact length the lossy encoder produces.
    EXPECT_NEAR(static_cast<double>(device->decodedFrames(files.file("clearpop.aac"), 1.0f)), 0.5 * 44100,
                2048);
    EXPECT_NE(device->playEffect(files.file("clearpop.aac"), false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_NE(device->playEffect(files.file("tone.wav"), false, 1.0f, 0.5f, 0.8f), 0u);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SdlAudioDeviceTest, PitchResamplesToAMatchingLength) {
    const std::string tone = files.file("tone.wav");
    double unpitched = static_cast<double>(device->decodedFrames(tone, 1.0f));
    struct Case {
        float pitch;
        double lengthFactor;
    };
    // The length factor is 1 / pitch: the tone's roughly 11025 frames become about 5512 at pitch
    // 2, 22050 at 0.5 and 8820 at 1.25.
    for (Case c : {Case{2.0f, 0.5}, Case{0.5f, 2.0}, Case{1.25f, 0.8}}) {
        EXPECT_NEAR(static_cast<double>(device->decodedFrames(tone, c.pitch)), unpitched * c.lengthFactor,
                    2.0)
            << c.pitch;
        EXPECT_NE(device->playEffect(tone, false, c.pitch, 0.0f, 1.0f), 0u);
    }
    // Unloading forgets every pitch; the next play decodes again.
    device->unloadEffect(tone);
    EXPECT_NEAR(static_cast<double>(device->decodedFrames(tone, 2.0f)), unpitched * 0.5, 2.0);
}

TEST_F(SdlAudioDeviceTest, UndecodableFilePlaysNothingWithOneLogLine) {
    // A failure is remembered for the file, not for the pitch: two plays at different pitches and
    // a preload add one line between them. Music keeps its own record, so the same path logs a
    // second line there, and only once.
    const std::string broken = files.file("broken.wav");
    EXPECT_EQ(device->playEffect(broken, false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(device->playEffect(broken, false, 1.5f, 0.0f, 1.0f), 0u);
    EXPECT_FALSE(device->preloadEffect(broken));
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(device->playMusic(broken, true));
    EXPECT_FALSE(device->playMusic(broken, true));
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_FALSE(device->isMusicPlaying());
}

// An effect is read and decoded whole, so its file and its length are capped before either happens;
// music is streamed, and only its file is capped. Each refusal is one line, and the file is not tried
// again.
TEST_F(SdlAudioDeviceTest, OversizedOrOverlongSoundsAreRefusedBeforeTheyCostMemory) {
    const std::string hugeEffect = files.file("huge.wav");
    const std::string hugeMusic = files.file("huge.ogg");
    std::ofstream(hugeEffect).close();
    std::ofstream(hugeMusic).close();
    // One byte over the cap is the smallest size that must be refused.
    std::filesystem::resize_file(hugeEffect, SdlAudioDevice::kMostEffectFileBytes + 1);  // sparse: no disk
    std::filesystem::resize_file(hugeMusic, SdlAudioDevice::kMostMusicFileBytes + 1);
    // 40 s of 8 kHz mono: a small file that would decode to 14 MB at the output's rate.
    ASSERT_TRUE(testsounds::writeSineWav(files.file("long.wav"), 8000, 1, 40.0));
    ASSERT_TRUE(testsounds::writeSineOgg(files.file("long.ogg"), 44100, 40.0));
    for (const char* name : {"huge.wav", "long.wav", "long.ogg"}) {
        logLines.clear();
        // The second request uses another pitch and must not add a line, which shows that the
        // refusal holds for the whole file.
        EXPECT_EQ(device->playEffect(files.file(name), false, 1.0f, 0.0f, 1.0f), 0u) << name;
        EXPECT_EQ(device->decodedFrames(files.file(name), 0.5f), 0u) << name;
        // This has to be an ASSERT, because the next check reads the first line and must not run
        // on an empty list.
        ASSERT_EQ(logLines.size(), 1u) << name;
        EXPECT_TRUE(logLines[0].find("larger than") != std::string::npos ||
                    logLines[0].find("more than any effect") != std::string::npos)
            << logLines[0];
    }
    logLines.clear();
    EXPECT_FALSE(device->playMusic(hugeMusic, true));
    EXPECT_FALSE(device->playMusic(hugeMusic, true));
    EXPECT_EQ(logLines.size(), 1u);
    // The same file was refused as an effect above, so that refusal must not carry over to music.
    EXPECT_TRUE(device->playMusic(files.file("long.ogg"), true)) << "long music is streamed";
    device->stopMusic(true);
}

// A sound the process may not read (the read hook stands in for a mode-000 file under root) plays
// nothing, with one line.
TEST_F(SdlAudioDeviceTest, AnUnreadableEffectPlaysNothing) {
    engine::FileUtils::getInstance()->setReadFaultHookForTesting([](const std::string&, int& error) {
        error = EACCES;
        return true;
    });
    EXPECT_EQ(device->playEffect(files.file("tone.wav"), false, 1.0f, 0.0f, 1.0f), 0u);
    // The hook sits on the shared FileUtils, so it is cleared before the first ASSERT; a failing
    // ASSERT leaves the test at once and would let the hook break reads in later tests.
    engine::FileUtils::getInstance()->setReadFaultHookForTesting({});
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("Permission denied"), std::string::npos) << logLines[0];
}

TEST_F(SdlAudioDeviceTest, EffectsVolumeScalesPlayingChannels) {
    const std::string tone = files.file("tone.wav");
    unsigned int looping = device->playEffect(tone, true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(looping, 0u);
    int channel = -1;
    // The returned id is not assumed to be a mixer channel, so the channel is found by looking for
    // the one that plays. Passing -1 to Mix_AllocateChannels only asks for the count, and looping
    // keeps the tone from ending before the scan.
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i) {
        if (Mix_Playing(i)) {
            channel = i;
        }
    }
    ASSERT_GE(channel, 0);
    // A volume of -1 reads the channel's volume without changing it.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    device->setEffectsVolume(0.0f);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    device->setEffectsVolume(0.5f);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);

    device->stopEffect(looping);
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(SdlAudioDeviceTest, ManyEffectsAtOnceGetChannels) {
    const std::string tone = files.file("tone.wav");
    // SDL_mixer starts with 8 channels, so the device has to provide more. The effects loop so
    // that none can end and free its channel for a later one.
    for (int i = 0; i < 100; ++i) {
        EXPECT_NE(device->playEffect(tone, true, 1.0f, 0.0f, 1.0f), 0u) << i;
    }
    device->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioDeviceTest, MusicPlaysPausesAndStops) {
    ASSERT_TRUE(device->playMusic(files.file("tone.wav"), true));
    EXPECT_TRUE(device->isMusicPlaying());
    device->pauseMusic();
    // Paused music counts as not playing here, whereas SDL_mixer's own Mix_PlayingMusic does not
    // look at the pause state.
    EXPECT_FALSE(device->isMusicPlaying());
    device->resumeMusic();
    EXPECT_TRUE(device->isMusicPlaying());
    device->stopMusic(false);
    EXPECT_FALSE(device->isMusicPlaying());
    ASSERT_TRUE(device->playMusic(files.file("tone.wav"), false));  // replays the kept data
    device->stopMusic(true);
    EXPECT_FALSE(device->isMusicPlaying());
}

TEST(AudioEngineSdlTest, NamesResolveThroughSearchPathsOnTheRealDevice) {
    AudioTestDirectory files;
    ASSERT_TRUE(testsounds::writeSineOgg(files.file("clearpop.aac"), 44100, 0.2));
    auto* audio = engine::AudioEngine::getInstance();
    audio->start(engine::AudioBackend::Automatic);
    // Having no recording device shows that the engine plays through the real backend, so the id
    // below comes from SDL.
    EXPECT_EQ(audio->getRecordingDevice(), nullptr);
    EXPECT_NE(audio->playEffect("clearpop.aac"), 0u);
    // The engine is a singleton, so it is destroyed here to give later tests a new one, and while
    // the sound folder still exists.
    engine::AudioEngine::destroyInstance();
}

}  // namespace
