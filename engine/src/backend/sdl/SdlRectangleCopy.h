#pragma once

#include <SDL.h>

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// Two triangles that together are a screen-aligned rectangle showing a part of a texture in one
// colour, upright, mirrored or turned a quarter, as most sprites are: the software renderer draws
// these as rectangle copies.
//
// Why: SDL's software renderer turns such a pair into a rectangle copy on its own, but then rounds
// each rectangle's position and size separately (neighbouring sprites and grid cells show one-pixel
// seams), shows a turned picture unturned, and can read past a large mirrored texture. Copying
// ourselves, with pixel edges floored the same way for every rectangle, is exact and watertight. A
// rectangle that cannot be copied gets one corner moved a hundredth of a pixel (inside its pixel), so
// that SDL rasterizes it as the two triangles it is.
struct SdlRectangleCopy {
    // Target pixels covered: from the floored left/top corner to the floored right/bottom one.
    SDL_Rect destination{0, 0, 0, 0};
    // Texels shown (textured only).
    SDL_Rect source{0, 0, 0, 0};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    // A picture turned a quarter: drawn (after `flip`) into `turnedDestination`, which is the covered
    // rectangle with its sides swapped, and turned 90 degrees clockwise about its centre.
    bool turned = false;
    SDL_FRect turnedDestination{0, 0, 0, 0};
    Color4B color;

    enum class Fit {
        NotRectangle,     // not two triangles making a screen-aligned rectangle: draw them as they are
        Copy,             // a rectangle copy, filled in
        SkewedRectangle,  // a rectangle whose picture cannot be copied (skewed, or under a texel)
    };

    // Reads the two triangles `indices[0..5]` of `vertices` as a rectangle copy of a texture of
    // `textureWidth` × `textureHeight` texels (0 × 0: untextured).
    static Fit find(const std::vector<Vertex>& vertices, const int* indices, int textureWidth,
                    int textureHeight, SdlRectangleCopy& copy);
};

}  // namespace engine
