#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/PixelBandSource.h"

namespace engine {

class Image;

// The 128-bit key of texture archives, as four 32-bit words (most significant word first).
using TextureArchiveKey = std::array<std::uint32_t, 4>;
// The initial counter block of an archive's cipher.
using TextureArchiveNonce = std::array<std::uint8_t, 16>;

// Texture archives (".pvr.ccz"): pixels compressed with zlib and enciphered with AES-128-CTR under
// the process-wide texture-archive key, with a CRC-32 that exposes a wrong key or damage.
// The layout is written down in docs/formats.md.
class TextureArchive {
public:
    // Sets the process-wide key every later archive is read with (the engine's "texture key").
    // Thread-safe; the key is never logged.
    static void setKey(std::uint32_t word0, std::uint32_t word1, std::uint32_t word2, std::uint32_t word3);
    // Whether a key has been set in this process.
    static bool hasKey();

    // Whether `path` names an archive (ends in ".pvr.ccz").
    static bool isArchiveName(const std::string& path);

    // Deciphers and inflates an archive held in memory with the process-wide key into `image`.
    // False, with one log line naming `nameForLog`, for a foreign or damaged file, a wrong key or a
    // missing key; `image` is then left as it was.
    static bool decode(const std::vector<std::uint8_t>& archive, const std::string& nameForLog, Image& image);
    // Checks the header of an archive read from a file, for decoding a band of rows at a time
    // (PixelBandSource::openFile reads the file); the checksum is compared on the last band. Null, with
    // one log line, as decode.
    static std::unique_ptr<PixelBandSource> open(std::vector<std::uint8_t> archive,
                                                 const std::string& nameForLog);

    // Compresses and enciphers `image` under `key` with a fresh random nonce. Empty for an empty
    // image or one larger than Image::kMaxSide pixels a side.
    static std::vector<std::uint8_t> encode(const Image& image, const TextureArchiveKey& key);
    // Same with the caller's nonce, for writers that must produce the same bytes every run. Each file
    // enciphered under one key needs a nonce of its own.
    static std::vector<std::uint8_t> encode(const Image& image, const TextureArchiveKey& key,
                                            const TextureArchiveNonce& nonce);
    // Encodes `image` (with a random nonce, or the one given) and writes it to `path`; false, with a
    // log line, when it cannot.
    static bool writeFile(const std::string& path, const Image& image, const TextureArchiveKey& key);
    static bool writeFile(const std::string& path, const Image& image, const TextureArchiveKey& key,
                          const TextureArchiveNonce& nonce);

private:
    // A band decoder over the archive in `archive`, or at `data` (kept alive by the caller) when that is
    // empty, under the process-wide key.
    static std::unique_ptr<PixelBandSource> open(const std::uint8_t* data, std::size_t size,
                                                 std::vector<std::uint8_t> archive,
                                                 const std::string& nameForLog);
};

}  // namespace engine
