#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class RecordingAudioDevice;

// Which device AudioEngine::start() opens.
enum class AudioBackend {
    Automatic,        // SDL2_mixer, falling back to recording (with a log line) when no sound output opens
    Recording,        // no sound at all, every request recorded (headless runs and tests)
    AudibleRecorded,  // SDL2_mixer as Automatic, with every request recorded too (a window run that is
                      // dumped or recorded lists what it played)
};

// Background music and sound effects for the game. File names are resolved through FileUtils'
// search paths. Main thread only.
class AudioEngine {
public:
    // The one audio engine. Until start() is called it uses a recording device.
    static AudioEngine* getInstance();
    // Closes the device and frees all decoded sound (the next getInstance() starts afresh).
    static void destroyInstance();

    // Chooses and opens the device; call once at start-up. A later call replaces the device.
    void start(AudioBackend backend);
    // Installs `device` directly (tests).
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& getDevice() { return *device_; }
    // The recording device in use, or nothing when real sound is playing.
    RecordingAudioDevice* getRecordingDevice();

    // Plays `name` as background music (looping when `loop`), replacing what was playing.
    void playBackgroundMusic(const std::string& name, bool loop);
    // Stops the music; `releaseData` also frees its decoded data.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // Music volume 0.0-1.0 (clamped).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Plays the effect `name` with a pitch factor (1.0 unchanged, kept within 0.25-4.0), pan -1.0-1.0
    // and gain 0.0-1.0.
    // Returns its id, or 0 when nothing plays: the effects volume is 0, or the file is missing or
    // cannot be decoded (one log line per file).
    unsigned int playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Decodes `name` now so that its first play is cheap.
    void preloadEffect(const std::string& name);
    // Frees the decoded data of `name`, stopping it where it plays.
    void unloadEffect(const std::string& name);
    // Effects volume 0.0-1.0 (clamped), applied to every effect, including those already playing;
    // 0 silences them all.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

private:
    AudioEngine();

    std::string resolve(const std::string& name) const;

    std::unique_ptr<AudioDevice> device_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
