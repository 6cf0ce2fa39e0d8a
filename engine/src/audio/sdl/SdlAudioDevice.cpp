/*
 * Plays one music track and many overlapping sound effects through SDL2_mixer. An effect request
 * goes through chunkFor, which finds the decoded samples in a cache or decodes and resamples them,
 * then through freeChannel, and the channel it starts on is recorded under a new id. Later calls
 * with that id look the channel up again through channelOf, so the id of a finished effect matches
 * nothing. Files that fail to load are remembered by path and refused without another try. The
 * open function has to start SDL audio and the mixer before the constructor runs, because the
 * constructor already allocates mixer channels.
 */
#include "audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kInitialMixerChannels = 32;
constexpr int kMaxMixerChannels = 256;
constexpr int kBytesPerSample = 2;  // the output is always signed 16-bit

// Rounds to the nearest thousandth: 0.9996 gives 1000, the key of the unpitched sound, so chunkFor
// then returns the original without resampling.
int pitchKey(float pitch) {
    return static_cast<int>(std::lround(pitch * 1000.0f));
}

// Clamps before scaling to the mixer's 0 to 128: 0.5 gives 64, and anything above 1 gives 128.
int toMixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: cannot start SDL audio: %s", SDL_GetError());
        return nullptr;
    }
    int decoders = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // A missing decoder is only logged, because files in the other formats can still play.
    if ((decoders & (MIX_INIT_OGG | MIX_INIT_MP3)) != (MIX_INIT_OGG | MIX_INIT_MP3)) {
        log("audio: some decoders are missing (%s); those files will not play", Mix_GetError());
    }
    // No format changes allowed: SDL converts for the card, so decoded data is always 16-bit stereo
    // at 44.1 kHz, which is what the resampler expects.
    if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames, nullptr, 0) != 0) {
        // The error text is read before the teardown calls. They undo the steps above by hand,
        // since no object exists yet whose destructor would do it.
        log("audio: cannot open the sound output: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(kOutputRate, kOutputChannels));
}

SdlAudioDevice::SdlAudioDevice(int rate, int channels) : outputRate_(rate), outputChannels_(channels) {
    // Both vectors are indexed by mixer channel, so they take the count SDL2_mixer reports rather
    // than the count asked for. Id 0 marks a channel that has not started an effect.
    int allocated = Mix_AllocateChannels(kInitialMixerChannels);
    channelEffect_.assign(allocated, 0);
    channelGain_.assign(allocated, 1.0f);
}

SdlAudioDevice::~SdlAudioDevice() {
    // Sounds stop before their data is freed, and music and chunks are freed while the mixer is
    // still open. Left to the member destructors, the chunks would be freed only after
    // Mix_CloseAudio.
    Mix_HaltChannel(-1);
    releaseMusic();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::playMusic(const std::string& path, bool loop) {
    // A track that is already loaded is kept when the same path is asked for again, so it restarts
    // without reading the file. Another path frees the old track first, so if the new one fails to
    // load, nothing is left playing.
    if (music_ && musicPath_ != path) {
        releaseMusic();
    }
    if (!music_) {
        if (unplayableMusic_.count(path)) {
            return false;
        }
        std::error_code sizeError;
        const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
        // When the size cannot be read, the check is passed over and Mix_LoadMUS gets to report
        // why the file will not open.
        if (!sizeError && bytes > kMostMusicFileBytes) {
            unplayableMusic_.insert(path);
            log("audio: cannot play music %s: larger than %ju bytes", path.c_str(), kMostMusicFileBytes);
            return false;
        }
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            unplayableMusic_.insert(path);
            log("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        musicPath_ = path;
    }
    // SDL2_mixer plays music `loops` times, -1 for ever.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("audio: cannot start music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

// Without releaseData the track stays loaded, and the next playMusic with the same path only has
// to start it.
void SdlAudioDevice::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData) {
        releaseMusic();
    }
}

// Clears the pointer and the path together, so musicPath_ names a track exactly while music_ holds
// one. Does nothing when no track is loaded.
void SdlAudioDevice::releaseMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void SdlAudioDevice::pauseMusic() {
    Mix_PauseMusic();
}

void SdlAudioDevice::resumeMusic() {
    Mix_ResumeMusic();
}

bool SdlAudioDevice::isMusicPlaying() const {
    // Mix_PlayingMusic also reports a paused track as playing, hence the second test.
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioDevice::setMusicVolume(float volume) {
    Mix_VolumeMusic(toMixerVolume(volume));
}

// Returns the id for the later stop, pause and resume calls, or 0 when the sound could not be
// loaded, no channel was free or the start failed.
unsigned int SdlAudioDevice::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                        float gain) {
    Mix_Chunk* chunk = chunkFor(path, pitch);
    if (!chunk) {
        return 0;
    }
    int channel = freeChannel();
    if (channel < 0) {
        return 0;
    }
    // A reused channel still has the gain and volume of its last effect, so both are set before
    // the sound starts.
    channelGain_[channel] = gain;
    applyChannelVolume(channel);
    // Equal gain at the centre; towards one side the other side fades out.
    float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    // A pan of 0 gives 255 on both sides; 0.5 gives left 128 and right 255; 1 silences the left
    // side.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - clampedPan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + clampedPan)));
    Mix_SetPanning(channel, left, right);
    // Here the mixer counts extra repeats, so 0 plays the sound once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log("audio: cannot start %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    // The id is recorded only after a successful start, and it replaces that of the effect that
    // used the channel before.
    channelEffect_[channel] = ++lastEffectId_;
    return lastEffectId_;
}

// Returns an idle channel, doubling the pool when all are busy: 32, 64, 128, then 256 at most. A
// paused effect still occupies its channel.
int SdlAudioDevice::freeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel >= 0) {
        return channel;
    }
    auto count = static_cast<int>(channelEffect_.size());
    if (count >= kMaxMixerChannels) {
        return -1;  // that many effects at once: the newest one is dropped
    }
    int allocated = Mix_AllocateChannels(std::min(count * 2, kMaxMixerChannels));
    // The per-channel vectors grow with the pool, so that any channel the mixer hands out is a
    // valid index into them.
    channelEffect_.resize(allocated, 0);
    channelGain_.resize(allocated, 1.0f);
    return Mix_GroupAvailable(-1);
}

// An id stays in channelEffect_ after its sound ends, so the channel must also be playing to
// match. Mix_Playing counts paused channels too, which is how resumeEffect can find a paused
// effect.
int SdlAudioDevice::channelOf(unsigned int id) const {
    if (id == 0) {
        return -1;
    }
    for (std::size_t channel = 0; channel < channelEffect_.size(); ++channel) {
        if (channelEffect_[channel] == id && Mix_Playing(static_cast<int>(channel))) {
            return static_cast<int>(channel);
        }
    }
    return -1;
}

void SdlAudioDevice::applyChannelVolume(int channel) {
    // The product is clamped, not its factors: gain 2 at effects volume 0.5 plays at full volume,
    // and gain 0.5 at 0.5 gives 32 of 128.
    Mix_Volume(channel, toMixerVolume(channelGain_[channel] * effectsVolume_));
}

void SdlAudioDevice::stopEffect(unsigned int id) {
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void SdlAudioDevice::pauseEffect(unsigned int id) {
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlAudioDevice::resumeEffect(unsigned int id) {
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_Resume(channel);
    }
}

void SdlAudioDevice::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlAudioDevice::pauseAllEffects() {
    Mix_Pause(-1);
}

// Also resumes effects that were paused one at a time through pauseEffect.
void SdlAudioDevice::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudioDevice::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // Sounds already playing change at once, each keeping its own gain; later ones pick up
    // effectsVolume_ in playEffect.
    for (std::size_t channel = 0; channel < channelGain_.size(); ++channel) {
        applyChannelVolume(static_cast<int>(channel));
    }
}

bool SdlAudioDevice::preloadEffect(const std::string& path) {
    return chunkFor(path, 1.0f) != nullptr;
}

void SdlAudioDevice::unloadEffect(const std::string& path) {
    // Keys sort by path and then by pitch, so the pitched versions of one file lie next to each
    // other, from key 0 up to the first other path.
    auto first = chunks_.lower_bound(ChunkKey{path, 0});
    auto last = first;
    while (last != chunks_.end() && last->first.first == path) {
        ++last;
    }
    for (int channel = 0; channel < static_cast<int>(channelEffect_.size()); ++channel) {
        Mix_Chunk* playing = Mix_GetChunk(channel);
        // Mix_GetChunk still returns the last chunk of a channel that has finished, so only a
        // playing channel is compared. Its sound is stopped before the erase below frees the
        // samples it reads.
        if (playing && Mix_Playing(channel) && std::any_of(first, last, [playing](const auto& entry) {
                return entry.second.get() == playing;
            })) {
            Mix_HaltChannel(channel);
        }
    }
    chunks_.erase(first, last);
    // Forgetting the failure lets a later request try the file again.
    undecodable_.erase(path);
}

std::size_t SdlAudioDevice::decodedFrames(const std::string& path, float pitch) {
    Mix_Chunk* chunk = chunkFor(path, pitch);
    // A stereo 16-bit frame takes 4 bytes, so 176400 bytes are 44100 frames, one second of sound.
    return chunk ? chunk->alen / (kBytesPerSample * outputChannels_) : 0;
}

// Tries the exact pitch, then the unpitched original, then the file. The cache keeps ownership:
// the returned pointer is good until unloadEffect drops the path or the device is destroyed.
Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& path, float pitch) {
    ChunkKey key{path, pitchKey(pitch)};
    auto found = chunks_.find(key);
    if (found != chunks_.end()) {
        return found->second.get();
    }
    // Failures are kept per path, not per pitch, because every pitch is made from the same decoded
    // original.
    if (undecodable_.count(path)) {
        return nullptr;
    }
    ChunkKey originalKey{path, pitchKey(1.0f)};
    auto original = chunks_.find(originalKey);
    if (original == chunks_.end()) {
        std::string why;
        ChunkPtr decoded = decodeEffect(path, why);
        if (!decoded) {
            undecodable_.insert(path);
            log("audio: cannot decode %s: %s", path.c_str(), why.c_str());
            return nullptr;
        }
        original = chunks_.emplace(originalKey, std::move(decoded)).first;
    }
    if (key == originalKey) {
        return original->second.get();
    }
    ChunkPtr pitched = resample(*original->second, pitch);
    // A sound that cannot be resampled plays at its normal pitch. Nothing is cached for the
    // pitched key, so the next request tries again.
    if (!pitched) {
        return original->second.get();
    }
    return chunks_.emplace(key, std::move(pitched)).first->second.get();
}

SdlAudioDevice::ChunkPtr SdlAudioDevice::decodeEffect(const std::string& path, std::string& why) const {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    switch (FileUtils::getInstance()->readFile(path, bytes, kMostEffectFileBytes, &error)) {
        case FileUtils::ReadResult::Read:
            break;
        case FileUtils::ReadResult::TooLarge:
            why = "larger than " + std::to_string(kMostEffectFileBytes) + " bytes";
            return nullptr;
        default:
            why = error ? std::strerror(error) : "no such file";
            return nullptr;
    }
    // A small compressed file may decode to far more than it holds: its length is asked of the
    // streaming decoder first, which reads no more than its headers (and, for some formats, seeks).
    if (Mix_Music* probe =
            Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1)) {
        // A negative duration means the length is unknown; it passes this test and is caught by
        // the check on the decoded size below.
        const double seconds = Mix_MusicDuration(probe);
        Mix_FreeMusic(probe);
        if (seconds > kMostEffectSeconds) {
            why = "lasts " + std::to_string(static_cast<long>(seconds)) + " s, more than any effect";
            return nullptr;
        }
    }
    // Mix_LoadWAV looks at the content, not the name: OGG, WAV, MP3... whatever the extension.
    ChunkPtr decoded(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    if (!decoded) {
        why = Mix_GetError();
        return nullptr;
    }
    // Formats whose length the streaming decoder cannot tell are held to the same length decoded.
    const double decodedSeconds =
        static_cast<double>(decoded->alen) / (kBytesPerSample * outputChannels_ * outputRate_);
    // The extra second leaves room for a decoded length slightly over the one announced.
    if (decodedSeconds > kMostEffectSeconds + 1.0) {
        why = "lasts " + std::to_string(static_cast<long>(decodedSeconds)) + " s, more than any effect";
        return nullptr;
    }
    return decoded;
}

// Linear interpolation over interleaved 16-bit frames: reading the source `pitch` times as fast
// raises the pitch and shortens the sound by the same factor.
SdlAudioDevice::ChunkPtr SdlAudioDevice::resample(const Mix_Chunk& source, float pitch) const {
    const auto* input = reinterpret_cast<const std::int16_t*>(source.abuf);
    std::size_t channels = static_cast<std::size_t>(outputChannels_);
    std::size_t inputFrames = source.alen / (kBytesPerSample * channels);
    // At pitch 2, 1000 input frames become 500; at pitch 0.5 they become 2000.
    auto outputFrames = static_cast<std::size_t>(static_cast<double>(inputFrames) / pitch);
    // Interpolation needs two neighbouring frames, and the subtraction of 2 below would wrap
    // around with fewer.
    if (inputFrames < 2 || outputFrames == 0) {
        return nullptr;
    }
    std::size_t bytes = outputFrames * channels * kBytesPerSample;
    auto* output = static_cast<std::int16_t*>(SDL_malloc(bytes));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!output || !chunk) {
        SDL_free(output);
        SDL_free(chunk);
        log("audio: out of memory resampling an effect");
        return nullptr;
    }
    for (std::size_t frame = 0; frame < outputFrames; ++frame) {
        double position = static_cast<double>(frame) * pitch;
        // Keeps index + 1 inside the input. With 4 frames at pitch 0.5, output frame 7 sits at
        // 3.5: index is held at 2 and the fraction at 1, which repeats the last input frame.
        auto index = std::min(static_cast<std::size_t>(position), inputFrames - 2);
        double fraction = std::min(position - static_cast<double>(index), 1.0);
        for (std::size_t c = 0; c < channels; ++c) {
            double a = input[index * channels + c];
            double b = input[(index + 1) * channels + c];
            output[frame * channels + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * fraction));
        }
    }
    // Mix_FreeChunk frees abuf with SDL_free when `allocated` is set, so this chunk is freed like
    // one SDL2_mixer decoded itself.
    chunk->allocated = 1;
    chunk->abuf = reinterpret_cast<Uint8*>(output);
    chunk->alen = static_cast<Uint32>(bytes);
    chunk->volume = MIX_MAX_VOLUME;
    return ChunkPtr(chunk);
}

}  // namespace engine
