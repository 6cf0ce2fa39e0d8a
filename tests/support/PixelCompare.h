#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

// How far a drawing is from a reference drawing of the same size (RGBA rows, width × height): the
// pixels of `actual` that no pixel of `expected` at the same place or one pixel beside it (3 × 3)
// matches within `channelTolerance` on every channel. Zero means "within a pixel of it".
std::size_t pixelsBeyondOnePixel(const std::vector<std::uint8_t>& actual,
                                 const std::vector<std::uint8_t>& expected, int width, int height,
                                 int channelTolerance);

// The frame a textured grid should give (Renderer::drawGrid: corners row by row, cell (c, r) split
// into the triangles (c, r) (c, r + 1) (c + 1, r) and (c, r + 1) (c + 1, r) (c + 1, r + 1)), worked out
// pixel by pixel: every pixel whose centre lies in a cell takes the texel (nearest) under the texture
// coordinates interpolated across the triangle holding the centre; the others keep `background`. For
// grids on screen-aligned rows and columns, opaque and untinted.
std::vector<std::uint8_t> exactGridFrame(const std::vector<engine::Vertex>& corners, int columns, int rows,
                                         const std::vector<std::uint8_t>& texels, int textureWidth,
                                         int textureHeight, int width, int height,
                                         engine::Color4B background);

// A test picture of gradients under a checker of 4-texel squares, `alpha` throughout: a texel off shows
// as a different colour.
std::vector<std::uint8_t> gradientChecker(int width, int height, std::uint8_t alpha);
