#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Writes finished sounds: 16-bit PCM WAV, or MP3 through libmp3lame with the LAME tag that tells
// a decoder how much padding to drop (so a loop stays seamless).
class AudioFileWriter {
public:
    // Mono samples in −1 … 1 at `sampleRate`; false when the file cannot be written.
    static bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);
    static bool writeMp3(const std::string& path, const std::vector<float>& samples, int sampleRate,
                         int kbps);
};

}  // namespace assetgen
