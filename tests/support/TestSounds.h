#pragma once

#include <string>

// Sound files made on the spot, for the audio tests and benchmarks.
namespace testsounds {

// Writes a 16-bit PCM WAV file holding a sine tone of `hertz` for `seconds` at `rate` samples a second
// on `channels` channels. Returns whether the file was written.
bool writeSineWav(const std::string& path, int rate, int channels, double seconds, double hertz = 440.0);

}  // namespace testsounds
