#pragma once

namespace engine {
class Sprite;
}

// Sprites of the game's screens made from cached sheet frames.
class FrameSprite {
public:
    // A new sprite showing the cached frame `frameName`, or an empty sprite when the frame is missing (the
    // engine logs it), so that a missing image never leaves a screen half built. Never nothing.
    static engine::Sprite* create(const char* frameName);
};
