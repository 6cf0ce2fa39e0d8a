#pragma once

#include <string>

namespace engine {

// What actually makes (or records) sound. AudioEngine owns exactly one, chosen once at start-up.
// Paths reaching a device are already resolved to full file paths. Volumes and gains are linear,
// 0.0 (silent) to 1.0 (full); pan is -1.0 (left) to 1.0 (right); pitch is a playback-rate factor
// (2.0 = an octave up and half as long).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts `path` as background music, replacing any music playing. Returns false when the file
    // cannot be opened (logged once).
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    // Stops the music; with `releaseData` the decoded file is freed as well.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Whether music is playing now (false while paused or stopped).
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Starts one effect at `gain` times the effects volume and returns its id (never 0), or 0 when
    // nothing plays (file not decodable, logged once per path; no free channel).
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) = 0;
    // Stops the effect `id` if it is still playing; unknown ids are ignored.
    virtual void stopEffect(unsigned int id) = 0;
    virtual void pauseEffect(unsigned int id) = 0;
    virtual void resumeEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Scales every effect that is playing now (their own gains kept) and every later one.
    virtual void setEffectsVolume(float volume) = 0;
    // Decodes `path` ahead of its first play. Returns false when it cannot be decoded.
    virtual bool preloadEffect(const std::string& path) = 0;
    // Stops the effect's channels and frees its decoded data (every pitch of it).
    virtual void unloadEffect(const std::string& path) = 0;
};

}  // namespace engine
