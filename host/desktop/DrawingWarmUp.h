#pragma once

namespace engine {
class Renderer;
}

// Draws, once as the window opens, a few pixels in every way the game draws (plain colour and pictures,
// opaque and see-through, blended and added, upright copies and bent triangles, with and without a clip,
// on the screen and into a render texture), then clears the screen. A GL driver that draws on the
// processor (Mesa llvmpipe) compiles its code for each such way the first time it is used, which with an
// empty shader cache cost a frame of play 25-30 ms; here it costs the start instead.
class DrawingWarmUp {
public:
    static void run(engine::Renderer& renderer);
};
