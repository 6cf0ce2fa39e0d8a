#pragma once

#include <string>

namespace testsounds {

// Encodes a mono sine tone as OGG Vorbis into `path`, whatever its extension. Returns whether the
// file was written.
bool writeSineOgg(const std::string& path, int rate, double seconds, double hertz = 440.0);

}  // namespace testsounds
