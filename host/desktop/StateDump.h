#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

// Writes the game's state as one JSON object: the frame; the running scene's children (tag, z, class)
// in drawing order and whether the scene stack is deeper than one; every game-state field by its own
// name (coins and score unmasked, the per-move lists as arrays, the two per-level maps); the cell
// registry in order; the running scene's tree of visible nodes ("nodes": class, tag, the sheet frame or
// image a sprite shows, label texts, widget names, centre and size in design points, opacity as drawn,
// children in drawing order); and the sounds, music and host calls since the previous dump.
class StateDump {
public:
    // The dump as JSON text. Takes the audio and host-call records since the last dump and clears them.
    static std::string capture(std::uint64_t frame);
    // Captures and writes the dump to `path`; false, with a log line, when the file cannot be written.
    static bool write(const std::string& path, std::uint64_t frame);
    // The centre, in design points, of the `nth` (from 1, in drawing order) visible node of the running
    // scene that shows the sheet frame or image `name` (a file name without folders); false when fewer
    // nodes show it.
    static bool findShownCentre(const std::string& name, int nth, engine::Point& centre);
    // A checksum (64-bit FNV-1a) of the scene, game-state fields, cells and nodes of the dump, leaving the
    // sound and host-call records alone: a recorded run and its replay compare it frame for frame.
    static std::uint64_t checksum();
};
