/*
 * Writes down audio requests as a list of entries and, when it holds an audible device, forwards
 * them to it. Music state is tracked here, so it works without sound hardware. Effects get ids of
 * this class's own, and `audibleIds_` maps them to the ids of the audible device. Starts and
 * preloads first pass a file check.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include <sys/stat.h>

#include "engine/base/Log.h"

namespace engine {

using Kind = AudioRecordEntry::Kind;

RecordingAudioDevice::RecordingAudioDevice(std::unique_ptr<AudioDevice> audible)
    : audible_(std::move(audible)) {}

// Returns 0 for an unknown id, which callers take as nothing to forward.
unsigned int RecordingAudioDevice::audibleId(unsigned int id) const {
    const auto found = audibleIds_.find(id);
    return found == audibleIds_.end() ? 0 : found->second;
}

bool RecordingAudioDevice::fileUsable(const std::string& path) {
    // A refusal is remembered: each missing path is logged once, and stays refused even if the
    // file appears later.
    if (refusedPaths_.count(path)) {
        return false;
    }
    struct stat info {};
    // Must be a regular file; a directory is refused too.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return true;
    }
    refusedPaths_.insert(path);
    log("audio: cannot play %s: no such file", path.c_str());
    return false;
}

// Callers fill in the returned entry before anything else is appended.
AudioRecordEntry& RecordingAudioDevice::append(Kind kind) {
    record_.emplace_back();
    record_.back().kind = kind;
    return record_.back();
}

bool RecordingAudioDevice::playMusic(const std::string& path, bool loop) {
    // A refused file leaves the record and the music state untouched, so music already playing
    // carries on.
    if (!fileUsable(path)) {
        return false;
    }
    AudioRecordEntry& entry = append(Kind::MusicStarted);
    entry.path = path;
    entry.loop = loop;
    musicPlaying_ = true;
    if (audible_) {
        audible_->playMusic(path, loop);
    }
    return true;
}

void RecordingAudioDevice::stopMusic(bool releaseData) {
    // Recorded even when no music is playing.
    AudioRecordEntry& entry = append(Kind::MusicStopped);
    entry.releaseData = releaseData;
    musicPlaying_ = false;
    musicPaused_ = false;
    if (audible_) {
        audible_->stopMusic(releaseData);
    }
}

void RecordingAudioDevice::pauseMusic() {
    // Only a real change from playing to paused is recorded, while the audible device is told
    // either way.
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
        append(Kind::MusicPaused);
    }
    if (audible_) {
        audible_->pauseMusic();
    }
}

void RecordingAudioDevice::resumeMusic() {
    // Resuming counts only after a pause; it does not restart stopped music.
    if (musicPaused_) {
        musicPaused_ = false;
        musicPlaying_ = true;
        append(Kind::MusicResumed);
    }
    if (audible_) {
        audible_->resumeMusic();
    }
}

void RecordingAudioDevice::setMusicVolume(float volume) {
    AudioRecordEntry& entry = append(Kind::MusicVolume);
    entry.volume = volume;
    if (audible_) {
        audible_->setMusicVolume(volume);
    }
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
    // Numbered here, so the ids a caller sees do not depend on whether there is an audible device.
    entry.effectId = ++lastEffectId_;
    if (audible_) {
        // If the audible device returns 0, that is stored, and later calls for this effect are not
        // forwarded.
        audibleIds_[lastEffectId_] = audible_->playEffect(path, loop, pitch, pan, gain);
    }
    return lastEffectId_;
}

void RecordingAudioDevice::stopEffect(unsigned int id) {
    // Recorded with the caller's id, even if that id is unknown.
    AudioRecordEntry& entry = append(Kind::EffectStopped);
    entry.effectId = id;
    if (audible_ && audibleId(id) != 0) {
        audible_->stopEffect(audibleId(id));
    }
    // Erased last, because forwarding still needs the mapping.
    audibleIds_.erase(id);
}

void RecordingAudioDevice::pauseEffect(unsigned int id) {
    // Pausing and resuming effects leaves no entry in the record, unlike music.
    if (audible_ && audibleId(id) != 0) {
        audible_->pauseEffect(audibleId(id));
    }
}

void RecordingAudioDevice::resumeEffect(unsigned int id) {
    if (audible_ && audibleId(id) != 0) {
        audible_->resumeEffect(audibleId(id));
    }
}

void RecordingAudioDevice::pauseAllEffects() {
    if (audible_) {
        audible_->pauseAllEffects();
    }
}

void RecordingAudioDevice::resumeAllEffects() {
    if (audible_) {
        audible_->resumeAllEffects();
    }
}

void RecordingAudioDevice::stopAllEffects() {
    append(Kind::AllEffectsStopped);
    if (audible_) {
        audible_->stopAllEffects();
    }
}

void RecordingAudioDevice::setEffectsVolume(float volume) {
    AudioRecordEntry& entry = append(Kind::EffectsVolume);
    entry.volume = volume;
    if (audible_) {
        audible_->setEffectsVolume(volume);
    }
}

bool RecordingAudioDevice::preloadEffect(const std::string& path) {
    // Without an audible device a usable file is success enough. Preloads are not recorded.
    return fileUsable(path) && (!audible_ || audible_->preloadEffect(path));
}

void RecordingAudioDevice::unloadEffect(const std::string& path) {
    // Recorded without a file check, so a path that was never loaded appears too.
    AudioRecordEntry& entry = append(Kind::EffectUnloaded);
    entry.path = path;
    if (audible_) {
        audible_->unloadEffect(path);
    }
}

}  // namespace engine
