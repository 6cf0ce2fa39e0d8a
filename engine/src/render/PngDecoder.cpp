/*
 * Decodes PNG bytes to RGBA rows through libspng. The public open overloads lead to the private
 * one, which checks the signature, sets the limits, reads the header and starts decoding before a
 * decoder exists, so what it refuses is logged there and comes back as null. produceRows then
 * pulls rows from the same context, which only moves forward, while an interlaced picture already
 * lies complete in band_. The decoder owns the context, and the encoded bytes must live as long as
 * it does, since libspng reads them while decoding.
 */
#include "render/PngDecoder.h"

#include <spng.h>

#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// No chunk of a picture of ours comes near this; a larger one is hostile or damaged. libspng wants
// the limit on all chunks it keeps at least as large as the one on a single chunk.
constexpr std::size_t kMaxChunkBytes = 16u << 20;
constexpr std::size_t kMaxKeptChunkBytes = 32u << 20;

// Frees the context on each early return of open, until release() passes it to the decoder.
struct SpngContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

}  // namespace

std::unique_ptr<PixelBandSource> PngDecoder::open(std::vector<std::uint8_t> encoded,
                                                  const std::string& nameForLog) {
    // Both are read before the move empties `encoded`. Moving a vector hands over its buffer, so
    // the pointer still holds once the decoder owns the bytes.
    const std::uint8_t* data = encoded.data();
    const std::size_t size = encoded.size();
    return open(data, size, std::move(encoded), nameForLog);
}

std::unique_ptr<PixelBandSource> PngDecoder::open(const std::uint8_t* data, std::size_t size,
                                                  const std::string& nameForLog) {
    return open(data, size, {}, nameForLog);
}

std::unique_ptr<PixelBandSource> PngDecoder::open(const std::uint8_t* data, std::size_t size,
                                                  std::vector<std::uint8_t> keep,
                                                  const std::string& nameForLog) {
    const auto refuse = [&nameForLog](const std::string& why) {
        log("image: cannot decode %s: %s", nameForLog.c_str(), why.c_str());
        return nullptr;
    };
    if (!data) {
        return refuse("no bytes");
    }
    // The length test comes first so that memcmp does not read past a short input.
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
        return refuse("not a PNG picture");
    }
    std::unique_ptr<spng_ctx, SpngContextFree> context(spng_ctx_new(0));
    if (!context) {
        return refuse("out of memory");
    }
    spng_ctx* png = context.get();
    // Each step runs only while status is 0, so the first error is the one reported. The limits
    // must be set before the header is read, or they would not apply to it.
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
        return refuse(spng_strerror(status));
    }
    // The limits above already hold the sides; this keeps the buffers honest whatever libspng says.
    if (header.width < 1 || header.height < 1 || header.width > static_cast<std::uint32_t>(Image::kMaxSide) ||
        header.height > static_cast<std::uint32_t>(Image::kMaxSide) ||
        decodedSize != static_cast<std::size_t>(header.width) * header.height * 4) {
        return refuse("bad size " + std::to_string(header.width) + " x " + std::to_string(header.height));
    }
    // Reads every chunk up to the pixel data, so damage there is found before any texture is made.
    const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    // A plain picture passes an empty buffer, and with the progressive flag the call only prepares
    // row decoding. An interlaced one of 100 x 50 gets all its 20000 bytes filled here.
    // SPNG_DECODE_TRNS carries a tRNS chunk over into alpha.
    std::vector<std::uint8_t> whole(interlaced ? decodedSize : 0);
    status = spng_decode_image(png, whole.data(), whole.size(), SPNG_FMT_RGBA8,
                               SPNG_DECODE_TRNS | (interlaced ? 0 : SPNG_DECODE_PROGRESSIVE));
    if (status != 0) {
        return refuse(spng_strerror(status));
    }
    std::unique_ptr<PngDecoder> decoder(new PngDecoder(static_cast<int>(header.width),
                                                       static_cast<int>(header.height), context.release(),
                                                       std::move(keep), nameForLog));
    decoder->whole_ = interlaced;
    decoder->band_ = std::move(whole);
    return decoder;
}

PngDecoder::PngDecoder(int width, int height, spng_ctx* context, std::vector<std::uint8_t> encoded,
                       const std::string& nameForLog)
    : PixelBandSource(width, height), context_(context), encoded_(std::move(encoded)), name_(nameForLog) {}

PngDecoder::~PngDecoder() {
    spng_ctx_free(context_);
}

const std::uint8_t* PngDecoder::produceRows(int firstRow, int rows) {
    const std::size_t rowBytes = static_cast<std::size_t>(getWidth()) * 4;
    if (whole_) {
        // At width 100, row 64 starts at byte 64 * 400 = 25600.
        return band_.data() + firstRow * rowBytes;
    }
    // The buffer is reused, so a returned band holds only until the next call. firstRow is not
    // needed on this path: nextBand asks for rows in order, which is how spng_decode_row delivers
    // them.
    band_.resize(rows * rowBytes);
    for (int row = 0; row < rows; ++row) {
        // The last row answers "end of image" instead of success.
        const int status = spng_decode_row(context_, band_.data() + row * rowBytes, rowBytes);
        if (status != 0 && status != SPNG_EOI) {
            log("image: cannot decode %s: %s", name_.c_str(), spng_strerror(status));
            return nullptr;
        }
    }
    return band_.data();
}

}  // namespace engine
