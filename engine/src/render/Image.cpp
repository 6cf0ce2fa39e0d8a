/*
 * Keeps a picture in memory as tightly packed RGBA rows, four bytes a pixel, and loads, saves,
 * flips and reads it. Both loaders open a band source and pass it to loadBands, which copies the
 * bands into one buffer. A load that fails leaves the image empty, not with its former pixels.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/PixelBandSource.h"
#include "render/PngDecoder.h"

namespace engine {

Image::Image(int width, int height, std::vector<std::uint8_t> rgba) {
    // A buffer that does not fit the sides is dropped and the members keep their defaults: 2 x 3
    // pixels need exactly 24 bytes.
    if (width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4) {
        width_ = width;
        height_ = height;
        pixels_ = std::move(rgba);
    }
}

bool Image::loadFile(const std::string& path) {
    std::unique_ptr<PixelBandSource> pixels = PixelBandSource::openFile(path);
    if (!pixels) {
        *this = Image();
        return false;
    }
    return loadBands(*pixels);
}

bool Image::loadEncoded(const std::uint8_t* data, std::size_t size, const std::string& nameForLog) {
    std::unique_ptr<PixelBandSource> pixels = PngDecoder::open(data, size, nameForLog);
    if (!pixels) {
        *this = Image();
        return false;
    }
    return loadBands(*pixels);
}

bool Image::loadBands(PixelBandSource& pixels) {
    const int width = pixels.getWidth();
    const int height = pixels.getRowsLeft();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> decoded(rowBytes * height);
    for (int row = 0; pixels.getRowsLeft() > 0;) {
        // Width 1024 gives bands of 64 rows, so 100 rows arrive as 64 and then 36.
        const int rows = std::min(PixelBandSource::bandRowsFor(width), pixels.getRowsLeft());
        const std::uint8_t* band = pixels.nextBand(rows);
        if (!band) {
            *this = Image();
            return false;
        }
        std::memcpy(decoded.data() + row * rowBytes, band, rows * rowBytes);
        row += rows;
    }
    // Set only once the last band has arrived, so a partial picture never shows in the members.
    width_ = width;
    height_ = height;
    pixels_ = std::move(decoded);
    return true;
}

bool Image::savePng(const std::string& path) const {
    if (isEmpty()) {
        log("image: nothing to save to %s", path.c_str());
        return false;
    }
    // The surface borrows pixels_ without copying, so freeing it leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) {
        log("image: cannot save %s: %s", path.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

void Image::flipVertically() {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // With 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays; with no rows, bottom starts at -1
    // and nothing runs.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels_.begin() + top * rowBytes, pixels_.begin() + (top + 1) * rowBytes,
                         pixels_.begin() + bottom * rowBytes);
    }
}

const std::uint8_t* Image::pixelAt(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
}

}  // namespace engine
