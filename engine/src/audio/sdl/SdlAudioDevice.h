#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Real sound through SDL2_mixer. Effects are decoded once into the output format and kept; SDL2_mixer
// cannot change pitch, so a pitched effect is resampled once and kept per (file, pitch) as well,
// which makes every replay a cache lookup and a channel start. Only one can be open at a time.
class SdlAudioDevice : public AudioDevice {
public:
    // What an effect may cost: its file is read whole into memory, and decoded whole. Game effects
    // last a few seconds; 30 s decode to 5 MiB (20 MiB at the lowest pitch).
    static constexpr std::size_t kMostEffectFileBytes = 8u << 20;
    static constexpr double kMostEffectSeconds = 30.0;
    // Music is streamed from its file, so only formats read whole (trackers, MIDI) cost its size.
    static constexpr std::uintmax_t kMostMusicFileBytes = 64u << 20;

    // Opens the sound output (44.1 kHz, 16-bit stereo); nothing, with a log line, when it cannot.
    static std::unique_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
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

    // Length of the decoded effect at `pitch` in sample frames of the output rate; 0 when the file
    // cannot be decoded. Decodes (and caches) it if needed.
    std::size_t decodedFrames(const std::string& path, float pitch);
    // Sample frames per second of the output.
    int outputRate() const { return outputRate_; }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    // Pitches are cached in thousandths, so 1.2 and 1.2000001 share their data.
    using ChunkKey = std::pair<std::string, int>;

    SdlAudioDevice(int rate, int channels);
    Mix_Chunk* chunkFor(const std::string& path, float pitch);
    // Reads and decodes the effect at `path` within the caps; nothing, with `why` set, when it cannot.
    ChunkPtr decodeEffect(const std::string& path, std::string& why) const;
    ChunkPtr resample(const Mix_Chunk& source, float pitch) const;
    int channelOf(unsigned int id) const;
    int freeChannel();
    void applyChannelVolume(int channel);
    void releaseMusic();

    int outputRate_;
    int outputChannels_;
    std::map<ChunkKey, ChunkPtr> chunks_;
    std::set<std::string> undecodable_;
    std::vector<unsigned int> channelEffect_;  // effect id last started on each mixer channel
    std::vector<float> channelGain_;
    float effectsVolume_ = 1.0f;
    unsigned int lastEffectId_ = 0;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::set<std::string> unplayableMusic_;
};

}  // namespace engine
