#pragma once

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/PixelBandSource.h"
#include "engine/render/TextureArchive.h"

namespace engine {

// A texture archive decoded a band of rows at a time: the body is deciphered a slice at a time and
// inflated straight into the band, and the CRC-32 runs over the pixels as they come; it is compared on
// the last band, so a picture whose pixels were damaged fails there, after every row was made.
class TextureArchiveDecoder : public PixelBandSource {
public:
    // Checks the header and takes the archive (the bytes in `archive`, or those at `data` that the caller
    // keeps alive as long as the decoder when `archive` is empty). `key` null: no key has been set.
    // Null, with one log line naming `nameForLog`, for a foreign file, a bad header or no key.
    static std::unique_ptr<PixelBandSource> open(const TextureArchiveKey* key, const std::uint8_t* data,
                                                 std::size_t size, std::vector<std::uint8_t> archive,
                                                 const std::string& nameForLog);
    ~TextureArchiveDecoder() override;

private:
    TextureArchiveDecoder(int width, int height, std::vector<std::uint8_t> archive,
                          const std::string& nameForLog);
    const std::uint8_t* produceRows(int firstRow, int rows) override;
    // Deciphers the next slice of the body for inflate to read; false when the body is used up.
    bool decipherNextSlice();
    // Reads the end of the deflate stream after the last pixel: false when more data follows or the
    // stream stops short of its end.
    bool reachEndOfStream();
    // Logs the damage; null for produceRows to hand on.
    const std::uint8_t* fail();

    std::vector<std::uint8_t> archive_;  // the file's bytes, when the decoder holds them
    std::string name_;
    const std::uint8_t* body_ = nullptr;
    std::size_t bodyLength_ = 0;
    std::size_t bodyDeciphered_ = 0;
    std::uint32_t expectedChecksum_ = 0;
    uLong checksum_ = 0;
    EVP_CIPHER_CTX* cipher_ = nullptr;
    z_stream inflater_{};
    bool inflaterReady_ = false;
    bool streamEnded_ = false;
    std::vector<std::uint8_t> slice_;
    std::vector<std::uint8_t> band_;
};

}  // namespace engine
