#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/PixelBandSource.h"

struct spng_ctx;

namespace engine {

// A PNG picture decoded a band of rows at a time with libspng's progressive decoding. libspng reads
// the chunks once, front to back, so no input can make it loop, and its limits refuse a huge picture
// from its header alone. An interlaced picture spreads every pass over the whole picture, so it is
// decoded whole when opened and handed out from memory.
class PngDecoder : public PixelBandSource {
public:
    // Takes the encoded file. Null, with one "image: cannot decode" line naming `nameForLog`, for a
    // foreign file, damage before the pixel data, or sides outside 1..Image::kMaxSide.
    static std::unique_ptr<PixelBandSource> open(std::vector<std::uint8_t> encoded,
                                                 const std::string& nameForLog);
    // Same over bytes the caller keeps alive as long as the decoder.
    static std::unique_ptr<PixelBandSource> open(const std::uint8_t* data, std::size_t size,
                                                 const std::string& nameForLog);
    ~PngDecoder() override;

private:
    PngDecoder(int width, int height, spng_ctx* context, std::vector<std::uint8_t> encoded,
               const std::string& nameForLog);
    static std::unique_ptr<PixelBandSource> open(const std::uint8_t* data, std::size_t size,
                                                 std::vector<std::uint8_t> keep,
                                                 const std::string& nameForLog);
    const std::uint8_t* produceRows(int firstRow, int rows) override;

    spng_ctx* context_;
    std::vector<std::uint8_t> encoded_;  // the file's bytes, when the decoder holds them
    std::string name_;
    bool whole_ = false;  // band_ holds the whole picture (interlaced)
    std::vector<std::uint8_t> band_;
};

}  // namespace engine
