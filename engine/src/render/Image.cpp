#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/TextureArchive.h"

namespace engine {

namespace {

// Copies any SDL surface into straight RGBA8888 rows; false when SDL cannot convert it.
bool copySurface(SDL_Surface* surface, int& width, int& height, std::vector<std::uint8_t>& pixels) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) {
        return false;
    }
    width = converted->w;
    height = converted->h;
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    SDL_LockSurface(converted);
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels.data() + row * rowBytes, source + static_cast<std::size_t>(row) * converted->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace

Image::Image(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4) {
        width_ = width;
        height_ = height;
        pixels_ = std::move(rgba);
    }
}

bool Image::loadFile(const std::string& path) {
    if (TextureArchive::isArchiveName(path)) {
        return TextureArchive::readFile(path, *this);
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        log("image: cannot load %s: %s", path.c_str(), IMG_GetError());
        *this = Image();
        return false;
    }
    const bool copied = copySurface(surface, width_, height_, pixels_);
    SDL_FreeSurface(surface);
    if (!copied) {
        log("image: cannot convert %s: %s", path.c_str(), SDL_GetError());
        *this = Image();
    }
    return copied;
}

bool Image::loadEncoded(const std::uint8_t* data, std::size_t size, const std::string& nameForLog) {
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface) {
        log("image: cannot decode %s: %s", nameForLog.c_str(), IMG_GetError());
        *this = Image();
        return false;
    }
    const bool copied = copySurface(surface, width_, height_, pixels_);
    SDL_FreeSurface(surface);
    if (!copied) {
        log("image: cannot convert %s: %s", nameForLog.c_str(), SDL_GetError());
        *this = Image();
    }
    return copied;
}

bool Image::savePng(const std::string& path) const {
    if (isEmpty()) {
        log("image: nothing to save to %s", path.c_str());
        return false;
    }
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
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels_.begin() + top * rowBytes, pixels_.begin() + (top + 1) * rowBytes,
                         pixels_.begin() + bottom * rowBytes);
    }
}

const std::uint8_t* Image::pixelAt(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
}

}  // namespace engine
