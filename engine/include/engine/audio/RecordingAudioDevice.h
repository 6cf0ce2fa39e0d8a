#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// One thing the game asked of the audio, as the recording device saw it.
struct AudioRecordEntry {
    enum class Kind {
        EffectPlayed,   // path, loop, pitch, pan, gain, effectId
        EffectStopped,  // effectId
        AllEffectsStopped,
        EffectUnloaded,  // path
        EffectsVolume,   // volume
        MusicStarted,    // path, loop
        MusicStopped,    // releaseData
        MusicPaused,
        MusicResumed,
        MusicVolume,  // volume
    };
    Kind kind = Kind::EffectPlayed;
    std::string path;
    bool loop = false;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
    float volume = 1;
    bool releaseData = false;
    unsigned int effectId = 0;
};

// The device of headless runs: plays nothing, keeps an ordered record of what was asked, which
// tests and the desktop state dump read. A path that does not exist is refused (logged once) just
// as the real device would refuse it, so a misnamed sound shows up in headless runs too.
class RecordingAudioDevice : public AudioDevice {
public:
    // Records only; with `audible`, every request is also played through it (a window whose run is
    // dumped or recorded still sounds). Effect ids are the record's own either way, so the game sees
    // the same ids in a window as headless.
    explicit RecordingAudioDevice(std::unique_ptr<AudioDevice> audible = nullptr);

    // Everything recorded since the start or the last clearRecord(), in order.
    const std::vector<AudioRecordEntry>& getRecord() const { return record_; }
    void clearRecord() { record_.clear(); }

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;

    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

private:
    bool fileUsable(const std::string& path);
    AudioRecordEntry& append(AudioRecordEntry::Kind kind);

    // The audible device's id of one of our effects (0 when it did not play there).
    unsigned int audibleId(unsigned int id) const;

    std::unique_ptr<AudioDevice> audible_;
    std::map<unsigned int, unsigned int> audibleIds_;
    std::vector<AudioRecordEntry> record_;
    std::set<std::string> refusedPaths_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    unsigned int lastEffectId_ = 0;
};

}  // namespace engine
