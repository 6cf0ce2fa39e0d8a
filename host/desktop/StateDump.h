#pragma once

#include <cstdint>
#include <string>

// Writes the game's state as one JSON object: the frame; the running scene's children (tag, z, class)
// in drawing order and whether the scene stack is deeper than one; every game-state field by its own
// name (coins and score unmasked, the per-move lists as arrays, the two per-level maps); the cell
// registry in order; and the sounds, music and host calls since the previous dump.
class StateDump {
public:
    // The dump as JSON text. Takes the audio and host-call records since the last dump and clears them.
    static std::string capture(std::uint64_t frame);
    // Captures and writes the dump to `path`; false, with a log line, when the file cannot be written.
    static bool write(const std::string& path, std::uint64_t frame);
};
