#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A textured grid (Renderer::drawGrid) whose corners lie on screen-aligned rows and columns, drawn by
// the software renderer without SDL's triangle filler, which spends most of a frame on a grid of a
// few thousand small triangles.
//
// The grid is cut into bands, one per row of cells. Consecutive bands whose picture is not bent (the
// texture coordinates follow the screen position by one scale and offset along each axis) become one
// rectangle copy. The other bands are warped here: every target pixel whose centre lies in a cell
// takes the texel (nearest) under the texture coordinates interpolated across the cell's triangle
// that holds the centre, as the triangles would have shown it.
class SdlGridWarp {
public:
    // A stretch of consecutive bands drawn the same way, in target pixels.
    struct Run {
        int firstBand = 0;
        int endBand = 0;  // one past the last
        bool plain = false;
        SDL_Rect pixels{0, 0, 0, 0};  // the target pixels whose centres the bands cover
        // Plain runs only: the texels shown across `pixels`, and how they are mirrored.
        SDL_Rect source{0, 0, 0, 0};
        SDL_RendererFlip flip = SDL_FLIP_NONE;
    };

    // Reads a grid of `columns` × `rows` cells (corners row by row) over a texture of `textureWidth` ×
    // `textureHeight` texels; false when it cannot be drawn here: its corners are not on
    // screen-aligned, strictly ordered rows and columns, or do not share one colour.
    bool read(const Vertex* corners, int columns, int rows, int textureWidth, int textureHeight);

    // The runs of bands, top to bottom of the grid's rows as given.
    const std::vector<Run>& runs() const { return runs_; }
    // The colour shared by every corner.
    const Color4B& color() const { return color_; }

    // Fills the pixels of `run` inside `area` (target pixels) with the texels they show. `texels` is
    // the texture, ARGB8888 rows top to bottom; `out` receives `area` ∩ run.pixels, from its top-left
    // pixel, `pitch` pixels per row.
    void warp(const Run& run, const SDL_Rect& area, const std::uint32_t* texels, std::uint32_t* out,
              int pitch);

private:
    // Whether band `band` shows its part of the picture unbent, and if so how: u = uOffset + uScale ×
    // x and v = vOffset + vScale × y (target pixels to texture coordinates).
    struct Mapping {
        float uOffset = 0;
        float uScale = 0;
        float vOffset = 0;
        float vScale = 0;
    };
    // A column of cells in target pixels: the pixels left … right − 1 whose centres it covers, where
    // the first centre lies across it (s: 0 at its first corner column, 1 at its second) and how far
    // s moves from one pixel to the next.
    struct ColumnSpan {
        int left = 0;
        int right = 0;
        float firstS = 0;
        float stepS = 0;
    };
    // For every pixel of the area being warped, in the band being warped: the texel coordinates
    // (texture coordinates times the texture's size) under its centre on the band's top row in both
    // triangles of its cell, how far they move from one row to the next, scaled as t is (0 at the
    // band's top corner row, 1 at its bottom one), and up to which t the first triangle holds the
    // pixel (the pixels whose s + t <= 1, s the way across the cell). Padded to whole groups of eight.
    struct BandPixels {
        std::vector<float> firstU, firstV, firstUPerT, firstVPerT;
        std::vector<float> secondU, secondV, secondUPerT, secondVPerT;
        std::vector<float> firstUntil;
    };

    void prepareSpans(const SDL_Rect& drawn);
    void prepareBand(int band, const SDL_Rect& drawn);
    // Writes the texels of one pixel row, t of the way down the band, into pixels[0 … count − 1].
    void warpRow(float t, std::uint32_t* pixels, int count) const;
    bool bandMapping(int band, Mapping& mapping) const;
    bool follows(int band, const Mapping& mapping) const;
    void addRun(int firstBand, int endBand, const Mapping* plain);
    const Vertex& corner(int column, int row) const { return corners_[row * (columns_ + 1) + column]; }

    const Vertex* corners_ = nullptr;
    int columns_ = 0;
    int rows_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    Color4B color_;
    std::vector<float> columnX_;  // target x of each column of corners
    std::vector<float> rowY_;     // target y of each row of corners
    std::vector<Run> runs_;
    std::vector<ColumnSpan> spans_;  // of the columns of cells, inside the area being warped
    BandPixels band_;
    const std::uint32_t* texels_ = nullptr;
};

}  // namespace engine
