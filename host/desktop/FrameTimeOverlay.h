#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Renderer;
}

// The frame-time overlay of the desktop program (F3, or --show-fps): frames a second, the last
// frame's time and its split into logic and drawing, and a graph of the last three seconds, so that a
// hitch shows the moment it happens. It draws straight into the frame over the scene, through the
// renderer alone: it touches no node and no game state.
class FrameTimeOverlay {
public:
    // One frame's timings, in milliseconds.
    struct Sample {
        double frameMs = 0;  // from the start of the previous frame to the start of this one
        double logicMs = 0;  // input, scheduler, actions
        double drawMs = 0;   // drawing the scene and presenting it
    };

    static constexpr std::size_t kHistory = 180;

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void toggle() { visible_ = !visible_; }

    // Adds the timings of the frame just finished (kept whether the overlay shows or not).
    void addSample(const Sample& sample);
    // Frames a second over the last second of samples (0 before the first).
    double getFramesPerSecond() const;
    // The latest sample (zeros before the first).
    Sample getLatest() const;
    // The three text lines the overlay shows.
    std::vector<std::string> getTextLines() const;
    // Draws the overlay into the renderer's current target, `outputHeight` pixels high, when visible.
    void draw(engine::Renderer& renderer, float outputHeight) const;

private:
    std::vector<Sample> samples_;  // ring of the last kHistory frames
    std::size_t next_ = 0;
    bool visible_ = false;
};
