#pragma once

#include <string>

namespace engine {
class Animation;
class Texture2D;
}  // namespace engine

// Builders of frame animations, from numbered sheet frames or from a grid texture.
class SpriteHelper {
public:
    // An autoreleased animation of the cached frames named by printing `pattern` with 0 … count - 1
    // (for example "popoani%04d.png"), `delay` seconds each; missing frames are left out (logged).
    static engine::Animation* animationWithSingleFrames(const std::string& pattern, int count, float delay);
    // An autoreleased animation cut from a grid of `columns` x `rows` equal frames of `texture`, row by
    // row from `firstRow`, left to right, `delay` seconds each. `count` is the number of frames the
    // caller expects; `startFrame` does not change the order. Nothing when the texture is null or the
    // grid is empty.
    static engine::Animation* animationWithStripTexture(engine::Texture2D* texture, int count, float delay,
                                                        int columns, int rows, int firstRow, int startFrame);
};
