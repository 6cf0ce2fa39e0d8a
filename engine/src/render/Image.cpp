#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/TextureArchive.h"

namespace engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// No chunk of a picture of ours comes near this; a larger one is hostile or damaged. libspng wants
// the limit on all chunks it keeps at least as large as the one on a single chunk.
constexpr std::size_t kMaxChunkBytes = 16u << 20;
constexpr std::size_t kMaxKeptChunkBytes = 32u << 20;

struct SpngContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Reads the regular file at `path` whole, refusing one above the cap before reading it; empty
// `why` on success.
bool readCapped(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) {
        why = "not a regular file";
    } else if (static_cast<std::uint64_t>(info.st_size) > Image::kMaxFileBytes) {
        why = "file of " + std::to_string(info.st_size) + " bytes is larger than any picture of ours";
        ok = false;
    } else {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        while (ok && filled < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                why = got == 0 ? "file shrank while it was read" : std::strerror(errno);
                ok = false;
            } else {
                filled += static_cast<std::size_t>(got);
            }
        }
    }
    ::close(descriptor);
    return ok;
}

// Decodes a PNG held in memory into RGBA8888 rows; empty `why` on success. libspng reads the
// chunks once, front to back, so no input can make it loop, and its limits refuse a huge picture
// from its header alone.
bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& pixels, std::string& why) {
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
        why = "not a PNG picture";
        return false;
    }
    std::unique_ptr<spng_ctx, SpngContextFree> context(spng_ctx_new(0));
    if (!context) {
        why = "out of memory";
        return false;
    }
    spng_ctx* png = context.get();
    int status = spng_set_crc_action(png, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    if (status == 0) {
        status = spng_set_image_limits(png, Image::kMaxSide, Image::kMaxSide);
    }
    if (status == 0) {
        status = spng_set_chunk_limits(png, kMaxChunkBytes, kMaxKeptChunkBytes);
    }
    if (status == 0) {
        status = spng_set_png_buffer(png, data, size);
    }
    spng_ihdr header{};
    if (status == 0) {
        status = spng_get_ihdr(png, &header);
    }
    std::size_t decodedSize = 0;
    if (status == 0) {
        status = spng_decoded_image_size(png, SPNG_FMT_RGBA8, &decodedSize);
    }
    if (status != 0) {
        why = spng_strerror(status);
        return false;
    }
    // The limits above already hold the sides; this keeps the buffer honest whatever libspng says.
    if (header.width < 1 || header.height < 1 || header.width > static_cast<std::uint32_t>(Image::kMaxSide) ||
        header.height > static_cast<std::uint32_t>(Image::kMaxSide) ||
        decodedSize != static_cast<std::size_t>(header.width) * header.height * 4) {
        why = "bad size " + std::to_string(header.width) + " x " + std::to_string(header.height);
        return false;
    }
    std::vector<std::uint8_t> decoded(decodedSize);
    status = spng_decode_image(png, decoded.data(), decoded.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (status != 0) {
        why = spng_strerror(status);
        return false;
    }
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    pixels = std::move(decoded);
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
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readCapped(path, bytes, why)) {
        log("image: cannot load %s: %s", path.c_str(), why.c_str());
        *this = Image();
        return false;
    }
    return loadEncoded(bytes.data(), bytes.size(), path);
}

bool Image::loadEncoded(const std::uint8_t* data, std::size_t size, const std::string& nameForLog) {
    std::string why;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    if (!data || !decodePng(data, size, width, height, pixels, why)) {
        log("image: cannot decode %s: %s", nameForLog.c_str(), data ? why.c_str() : "no bytes");
        *this = Image();
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    return true;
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
