#include "engine/render/Renderer.h"

#include <atomic>

#include "backend/sdl/SdlRenderer.h"

namespace engine {

namespace {

// Pixels already in memory, handed out in place.
class PixelsInMemory : public PixelBandSource {
public:
    PixelsInMemory(int width, int height, const std::uint8_t* rgba)
        : PixelBandSource(width, height), rgba_(rgba) {}

private:
    // The row count does not matter: the rows lie one after another, so a pointer to the first
    // serves a band of any height.
    const std::uint8_t* produceRows(int firstRow, int) override {
        return rgba_ + static_cast<std::size_t>(firstRow) * getWidth() * 4;
    }

    const std::uint8_t* rgba_;
};

}  // namespace

RenderTexture2DHandle::RenderTexture2DHandle() {
    // Textures are made on the main thread only, but a counter that cannot tear costs nothing.
    static std::atomic<std::uint64_t> madeSoFar{0};
    serial_ = ++madeSoFar;
}

std::unique_ptr<RenderTexture2DHandle> Renderer::createTexture(int width, int height,
                                                               const std::uint8_t* rgba) {
    PixelsInMemory pixels(width, height, rgba);
    return createTexture(pixels);
}

void Renderer::drawGrid(RenderTexture2DHandle* texture, const Vertex* corners, int columns, int rows,
                        BlendMode blend) {
    if (columns < 1 || rows < 1) {
        return;
    }
    // Grids keep their shape from frame to frame: the triangle list is made again only for a new one.
    static std::vector<int> indices;
    static int indexedColumns = 0;
    static int indexedRows = 0;
    // A single shape is remembered for all callers, so alternating between two rebuilds the list
    // each time. The counts start at 0, which no grid reaching this line has, so the first call
    // builds it.
    if (columns != indexedColumns || rows != indexedRows) {
        indices.clear();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // For 2 x 1 cells the corners are numbered 0 to 2 and 3 to 5, row by row; cell 0
                // gives the triangles 0, 3, 1 and 3, 1, 4. `corners` must follow that order.
                const int here = r * (columns + 1) + c;
                const int above = here + columns + 1;
                indices.insert(indices.end(), {here, above, here + 1, above, here + 1, above + 1});
            }
        }
        indexedColumns = columns;
        indexedRows = rows;
    }
    drawTriangles(texture, corners, (columns + 1) * (rows + 1), indices.data(),
                  static_cast<int>(indices.size()), blend);
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    return SdlRenderer::createSoftware(width, height);
}

}  // namespace engine
