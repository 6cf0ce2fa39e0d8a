/*
 * Turns an enciphered texture archive into RGBA rows, one band at a time. open checks the header
 * and prepares the cipher and inflater; each band then inflates from slices deciphered on demand
 * and adds to a running CRC-32. Cipher position, inflater state and checksum all carry over
 * between bands, so rows must be asked for in order. The checksum is compared only with the last
 * band, so earlier pixels are provisional until that one succeeds.
 */
#include "render/TextureArchiveDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "render/TextureArchiveFormat.h"

namespace engine {

namespace {

using namespace texture_archive_format;

constexpr auto kMaxSide = static_cast<std::uint32_t>(Image::kMaxSide);
// Deflate never packs more than about 1032 bytes into one, so a body shorter than this share of the
// pixels cannot hold them: such a file is refused before its pixels are allocated.
constexpr std::size_t kMostDeflateRatio = 1032;
// How much of the body is deciphered at a time.
constexpr std::size_t kSliceBytes = 64 * 1024;

}  // namespace

std::unique_ptr<PixelBandSource> TextureArchiveDecoder::open(const TextureArchiveKey* key,
                                                             const std::uint8_t* data, std::size_t size,
                                                             std::vector<std::uint8_t> archive,
                                                             const std::string& nameForLog) {
    const char* name = nameForLog.c_str();
    if (!key) {
        log("texture archive %s: no texture-archive key has been set", name);
        return nullptr;
    }
    const std::uint8_t* header = data;
    // The size test precedes any read of the header, and it also keeps size - kHeaderSize below
    // from wrapping.
    if (!data || size < kHeaderSize || std::memcmp(header, kMagic, 4) != 0) {
        log("texture archive %s: not a texture archive", name);
        return nullptr;
    }
    const std::uint16_t version = readLittle16(header + kVersionOffset);
    const std::uint16_t format = readLittle16(header + kFormatOffset);
    const std::uint32_t width = readLittle32(header + kWidthOffset);
    const std::uint32_t height = readLittle32(header + kHeightOffset);
    const std::uint32_t bodyLength = readLittle32(header + kBodyLengthOffset);
    if (version != kVersion || format != kFormatRgba8888) {
        log("texture archive %s: unsupported version %u or pixel format %u", name, version, format);
        return nullptr;
    }
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
        log("texture archive %s: bad size %u x %u", name, width, height);
        return nullptr;
    }
    if (size - kHeaderSize != bodyLength) {
        log("texture archive %s: body is %zu bytes, header says %u", name, size - kHeaderSize, bodyLength);
        return nullptr;
    }
    // A picture of 1024 x 1024 has 4194304 bytes, so a body of 4064 bytes is refused and one of
    // 4065 passes on to inflating.
    if (static_cast<std::size_t>(bodyLength) * kMostDeflateRatio <
        static_cast<std::size_t>(width) * height * 4) {
        log("texture archive %s: a body of %u bytes cannot hold %u x %u pixels", name, bodyLength, width,
            height);
        return nullptr;
    }

    // Created before the cipher and inflater so that its destructor releases whichever of them was
    // set up if a later step fails.
    std::unique_ptr<TextureArchiveDecoder> decoder(new TextureArchiveDecoder(
        static_cast<int>(width), static_cast<int>(height), std::move(archive), nameForLog));
    // Points into the caller's buffer or the one now held in archive_; moving the vector did not
    // relocate its bytes.
    decoder->body_ = header + kHeaderSize;
    decoder->bodyLength_ = bodyLength;
    decoder->expectedChecksum_ = readLittle32(header + kChecksumOffset);
    decoder->checksum_ = crc32(0L, Z_NULL, 0);
    decoder->cipher_ = EVP_CIPHER_CTX_new();
    const auto aesKey = keyBytes(*key);
    decoder->inflaterReady_ = inflateInit(&decoder->inflater_) == Z_OK;
    if (!decoder->cipher_ || !decoder->inflaterReady_ ||
        EVP_DecryptInit_ex(decoder->cipher_, EVP_aes_128_ctr(), nullptr, aesKey.data(),
                           header + kNonceOffset) != 1) {
        log("texture archive %s: cannot decipher", name);
        return nullptr;
    }
    return decoder;
}

TextureArchiveDecoder::TextureArchiveDecoder(int width, int height, std::vector<std::uint8_t> archive,
                                             const std::string& nameForLog)
    : PixelBandSource(width, height), archive_(std::move(archive)), name_(nameForLog) {}

TextureArchiveDecoder::~TextureArchiveDecoder() {
    // inflateEnd may only follow a successful inflateInit, whereas EVP_CIPHER_CTX_free accepts
    // null.
    if (inflaterReady_) {
        inflateEnd(&inflater_);
    }
    EVP_CIPHER_CTX_free(cipher_);
}

// Call only when the inflater has used up its input, since slice_ is overwritten. A body of 150000
// bytes comes as 65536, 65536 and 18928. False means either the end of the body or a cipher error,
// and callers that still need input treat both as damage.
bool TextureArchiveDecoder::decipherNextSlice() {
    const std::size_t length = std::min(kSliceBytes, bodyLength_ - bodyDeciphered_);
    if (length == 0) {
        return false;
    }
    // Counter mode writes exactly as many bytes as it reads; the spare block only keeps EVP's contract.
    slice_.resize(kSliceBytes + 16);
    int written = 0;
    if (EVP_DecryptUpdate(cipher_, slice_.data(), &written, body_ + bodyDeciphered_,
                          static_cast<int>(length)) != 1 ||
        written != static_cast<int>(length)) {
        return false;
    }
    bodyDeciphered_ += length;
    inflater_.next_in = slice_.data();
    inflater_.avail_in = static_cast<uInt>(length);
    return true;
}

const std::uint8_t* TextureArchiveDecoder::produceRows(int firstRow, int rows) {
    const std::size_t bytes = static_cast<std::size_t>(rows) * getWidth() * 4;
    band_.resize(bytes);
    inflater_.next_out = band_.data();
    inflater_.avail_out = static_cast<uInt>(bytes);
    // Input left over from the previous band is used first. A stream or body that ends while
    // pixels are still wanted holds too few of them and fails.
    while (inflater_.avail_out > 0) {
        // A wrong key gives noise that rarely inflates; if it does, the checksum catches it.
        if (streamEnded_ || (inflater_.avail_in == 0 && !decipherNextSlice())) {
            return fail();
        }
        const int status = inflate(&inflater_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (status != Z_OK) {
            return fail();
        }
    }
    checksum_ = crc32(checksum_, band_.data(), static_cast<uInt>(bytes));
    // With 100 rows, a band of 36 from row 64 is the last. Its stream must also end properly,
    // because a matching pixel count alone does not show that nothing follows.
    const bool last = firstRow + rows == getHeight();
    if (last && (!reachEndOfStream() || checksum_ != expectedChecksum_)) {
        return fail();
    }
    return band_.data();
}

bool TextureArchiveDecoder::reachEndOfStream() {
    // Inflate may have filled the last pixel before it read the stream's end (and its Adler-32).
    while (!streamEnded_) {
        // One spare byte gives inflate room to go on to the stream's end. If it gets written,
        // avail_out drops to 0 and the stream holds more than the picture. Z_STREAM_END also means
        // that zlib's own Adler-32 matched.
        std::uint8_t beyond = 0;
        inflater_.next_out = &beyond;
        inflater_.avail_out = 1;
        if (inflater_.avail_in == 0 && !decipherNextSlice()) {
            return false;
        }
        const int status = inflate(&inflater_, Z_NO_FLUSH);
        if (inflater_.avail_out == 0 || (status != Z_OK && status != Z_STREAM_END)) {
            return false;  // more pixels than the header's sides, or damage
        }
        streamEnded_ = status == Z_STREAM_END;
    }
    return true;
}

const std::uint8_t* TextureArchiveDecoder::fail() {
    log("texture archive %s: damaged or enciphered with another key", name_.c_str());
    // Empties the band so that no partly decoded rows stay behind. After the null, nextBand marks
    // the source failed and does not call produceRows again.
    band_ = {};
    return nullptr;
}

}  // namespace engine
