#include "engine/audio/RecordingAudioDevice.h"

#include <sys/stat.h>

#include "engine/base/Log.h"

namespace engine {

using Kind = AudioRecordEntry::Kind;

bool RecordingAudioDevice::fileUsable(const std::string& path) {
    if (refusedPaths_.count(path)) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return true;
    }
    refusedPaths_.insert(path);
    log("audio: cannot play %s: no such file", path.c_str());
    return false;
}

AudioRecordEntry& RecordingAudioDevice::append(Kind kind) {
    record_.emplace_back();
    record_.back().kind = kind;
    return record_.back();
}

bool RecordingAudioDevice::playMusic(const std::string& path, bool loop) {
    if (!fileUsable(path)) {
        return false;
    }
    AudioRecordEntry& entry = append(Kind::MusicStarted);
    entry.path = path;
    entry.loop = loop;
    musicPlaying_ = true;
    return true;
}

void RecordingAudioDevice::stopMusic(bool releaseData) {
    AudioRecordEntry& entry = append(Kind::MusicStopped);
    entry.releaseData = releaseData;
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudioDevice::pauseMusic() {
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
        append(Kind::MusicPaused);
    }
}

void RecordingAudioDevice::resumeMusic() {
    if (musicPaused_) {
        musicPaused_ = false;
        musicPlaying_ = true;
        append(Kind::MusicResumed);
    }
}

void RecordingAudioDevice::setMusicVolume(float volume) {
    AudioRecordEntry& entry = append(Kind::MusicVolume);
    entry.volume = volume;
}

unsigned int RecordingAudioDevice::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                              float gain) {
    if (!fileUsable(path)) {
        return 0;
    }
    AudioRecordEntry& entry = append(Kind::EffectPlayed);
    entry.path = path;
    entry.loop = loop;
    entry.pitch = pitch;
    entry.pan = pan;
    entry.gain = gain;
    entry.effectId = ++lastEffectId_;
    return lastEffectId_;
}

void RecordingAudioDevice::stopEffect(unsigned int id) {
    AudioRecordEntry& entry = append(Kind::EffectStopped);
    entry.effectId = id;
}

void RecordingAudioDevice::stopAllEffects() {
    append(Kind::AllEffectsStopped);
}

void RecordingAudioDevice::setEffectsVolume(float volume) {
    AudioRecordEntry& entry = append(Kind::EffectsVolume);
    entry.volume = volume;
}

bool RecordingAudioDevice::preloadEffect(const std::string& path) {
    return fileUsable(path);
}

void RecordingAudioDevice::unloadEffect(const std::string& path) {
    AudioRecordEntry& entry = append(Kind::EffectUnloaded);
    entry.path = path;
}

}  // namespace engine
