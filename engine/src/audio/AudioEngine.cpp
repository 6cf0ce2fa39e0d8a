/*
 * The game's single entry point for music and effects. It resolves names to full paths, brings
 * volume, pitch, pan and gain into range, and passes each request to the current AudioDevice. That
 * device either plays sound, records requests, or does both, and can be swapped while the engine
 * keeps the volumes.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "audio/sdl/SdlAudioDevice.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// Holding the pointer in a function-local static builds it on first use and lets `destroyInstance`
// empty it.
std::unique_ptr<AudioEngine>& instance() {
    static std::unique_ptr<AudioEngine> shared;
    return shared;
}

constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;

float clampUnit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!instance()) {
        instance().reset(new AudioEngine());
    }
    return instance().get();
}

void AudioEngine::destroyInstance() {
    // Pointers handed out earlier are dangling after this; the next `getInstance` builds a new
    // engine.
    instance().reset();
}

// A recording device is in place from the outset, so calls made before `start` have a device to go
// to.
AudioEngine::AudioEngine() : device_(std::make_unique<RecordingAudioDevice>()) {}

void AudioEngine::start(AudioBackend backend) {
    std::unique_ptr<AudioDevice> device;
    if (backend != AudioBackend::Recording) {
        device = SdlAudioDevice::open();
        if (!device) {
            log("audio: no sound device; effects and music are recorded, not played");
        }
    }
    // Only an opened device is wrapped, so the recorder forwards to real sound.
    if (device && backend == AudioBackend::AudibleRecorded) {
        device = std::make_unique<RecordingAudioDevice>(std::move(device));
    }
    // A null device here means that recording was asked for or that opening failed; both end in a
    // silent recorder.
    setDevice(device ? std::move(device) : std::make_unique<RecordingAudioDevice>());
}

// `device` must not be null, as it is used at once.
void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
    device_.reset();  // the old device closes before the new one takes the sound card
    device_ = std::move(device);
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
    // Carrying the volumes over is not something the game asked for: a new record starts empty.
    if (RecordingAudioDevice* recording = getRecordingDevice()) {
        recording->clearRecord();
    }
}

RecordingAudioDevice* AudioEngine::getRecordingDevice() {
    // Null when the current device plays without recording.
    return dynamic_cast<RecordingAudioDevice*>(device_.get());
}

std::string AudioEngine::resolve(const std::string& name) const {
    return FileUtils::getInstance()->fullPathForFilename(name);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    device_->playMusic(resolve(name), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    device_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    device_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    device_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return device_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Kept here as well as in the device, so that `setDevice` can hand it to the next one.
    musicVolume_ = clampUnit(volume);
    device_->setMusicVolume(musicVolume_);
}

unsigned int AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    // At zero volume the effect is neither started nor recorded, and raising the volume later does
    // not bring it back.
    if (effectsVolume_ <= 0.0f) {
        return 0;
    }
    // Written as a negation so that NaN is caught along with zero and negatives; the clamp below
    // would let NaN through.
    if (!(pitch > 0.0f)) {
        log("audio: effect %s asked for pitch %g; playing it unpitched", name.c_str(), pitch);
        pitch = 1.0f;
    }
    // Two octaves either way; beyond that a resampled copy would only waste memory.
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    return device_->playEffect(resolve(name), loop, pitch, std::clamp(pan, -1.0f, 1.0f), clampUnit(gain));
}

void AudioEngine::stopEffect(unsigned int id) {
    device_->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned int id) {
    device_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned int id) {
    device_->resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
    device_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    device_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    device_->resumeAllEffects();
}

void AudioEngine::preloadEffect(const std::string& name) {
    device_->preloadEffect(resolve(name));
}

void AudioEngine::unloadEffect(const std::string& name) {
    device_->unloadEffect(resolve(name));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    device_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
