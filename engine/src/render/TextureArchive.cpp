/*
 * Writes texture archives and opens them for reading with a key shared by the whole process.
 * Encoding deflates the pixels, fills a plain header with the sides, nonce, checksum and body
 * length, then enciphers only the body with AES-128 in counter mode. Reading copies the key under
 * its mutex and leaves the rest to TextureArchiveDecoder, so setKey has to come before open or
 * decode. The writing calls take their key as an argument and do not touch the shared one.
 */
#include "engine/render/TextureArchive.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PixelBandSource.h"
#include "render/TextureArchiveDecoder.h"
#include "render/TextureArchiveFormat.h"

namespace engine {

namespace {

using namespace texture_archive_format;

constexpr auto kMaxSide = static_cast<std::uint32_t>(Image::kMaxSide);

std::mutex keyMutex;
// Callers must hold keyMutex while they use the reference. Being local to the function, the key is
// constructed on first use, so it is ready even for a call made during static initialisation.
std::optional<TextureArchiveKey>& processKey() {
    static std::optional<TextureArchiveKey> key;
    return key;
}

// Shifting gives the same order on any host: 0x01020304 is stored as 04 03 02 01.
void writeLittle32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
void writeLittle16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

// `output` needs 16 bytes beyond `size`, the spare block EVP may ask for, though counter mode adds
// no padding. Reading uses the same key and nonce, since enciphering and deciphering are the same
// operation in this mode.
bool encipher(const TextureArchiveKey& key, const std::uint8_t* nonce, const std::uint8_t* input,
              std::size_t size, std::uint8_t* output) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context) {
        return false;
    }
    const auto aesKey = keyBytes(key);
    int written = 0;
    int finalWritten = 0;
    bool ok = EVP_EncryptInit_ex(context, EVP_aes_128_ctr(), nullptr, aesKey.data(), nonce) == 1;
    // EVP takes int lengths: feed very large bodies in slices.
    for (std::size_t done = 0; ok && done < size;) {
        // The context carries its counter from call to call, so slices give the same bytes as one
        // long call. A body of 2.5 GiB goes through as 1, 1 and 0.5 GiB.
        const int slice = static_cast<int>(std::min<std::size_t>(size - done, 1u << 30));
        ok =
            EVP_EncryptUpdate(context, output + done, &written, input + done, slice) == 1 && written == slice;
        done += static_cast<std::size_t>(slice);
    }
    ok = ok && EVP_EncryptFinal_ex(context, output + size, &finalWritten) == 1;
    EVP_CIPHER_CTX_free(context);
    return ok;
}

}  // namespace

void TextureArchive::setKey(std::uint32_t word0, std::uint32_t word1, std::uint32_t word2,
                            std::uint32_t word3) {
    std::lock_guard<std::mutex> lock(keyMutex);
    processKey() = TextureArchiveKey{word0, word1, word2, word3};
}

bool TextureArchive::hasKey() {
    std::lock_guard<std::mutex> lock(keyMutex);
    return processKey().has_value();
}

bool TextureArchive::isArchiveName(const std::string& path) {
    // The match is case-sensitive and looks at the end only: "icon.pvr.ccz" has 12 characters, so
    // the last 8 are compared from index 4.
    static const std::string suffix = ".pvr.ccz";
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::unique_ptr<PixelBandSource> TextureArchive::open(const std::uint8_t* data, std::size_t size,
                                                      std::vector<std::uint8_t> archive,
                                                      const std::string& nameForLog) {
    // A copy lets the lock go before the header is checked and the cipher set up. A pointer to
    // this local is enough, because the decoder uses the key only inside its open; null tells it
    // that no key is set.
    std::optional<TextureArchiveKey> key;
    {
        std::lock_guard<std::mutex> lock(keyMutex);
        key = processKey();
    }
    return TextureArchiveDecoder::open(key ? &*key : nullptr, data, size, std::move(archive), nameForLog);
}

bool TextureArchive::decode(const std::vector<std::uint8_t>& archive, const std::string& nameForLog,
                            Image& image) {
    // The empty vector means the source borrows the caller's bytes, which outlive it here. `image`
    // is assigned only after the last band passed its checks, so a failure leaves it as it was.
    std::unique_ptr<PixelBandSource> pixels = open(archive.data(), archive.size(), {}, nameForLog);
    Image decoded;
    if (!pixels || !decoded.loadBands(*pixels)) {
        return false;
    }
    image = std::move(decoded);
    return true;
}

std::unique_ptr<PixelBandSource> TextureArchive::open(std::vector<std::uint8_t> archive,
                                                      const std::string& nameForLog) {
    // Taken before the move, which passes the same buffer on and leaves `archive` empty.
    const std::uint8_t* data = archive.data();
    const std::size_t size = archive.size();
    return open(data, size, std::move(archive), nameForLog);
}

std::vector<std::uint8_t> TextureArchive::encode(const Image& image, const TextureArchiveKey& key) {
    // Counter mode must not repeat a nonce under one key, so each archive draws a new one; without
    // random bytes the result is empty.
    TextureArchiveNonce nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        return {};
    }
    return encode(image, key, nonce);
}

std::vector<std::uint8_t> TextureArchive::encode(const Image& image, const TextureArchiveKey& key,
                                                 const TextureArchiveNonce& nonce) {
    const auto width = static_cast<std::uint32_t>(image.getWidth());
    const auto height = static_cast<std::uint32_t>(image.getHeight());
    if (image.isEmpty() || width > kMaxSide || height > kMaxSide) {
        return {};
    }
    const std::vector<std::uint8_t>& pixels = image.getPixels();
    // Holds the worst-case size going in; compress2 replaces it with the real one, which the steps
    // below use.
    uLongf compressedSize = compressBound(static_cast<uLong>(pixels.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, pixels.data(), static_cast<uLong>(pixels.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }

    std::vector<std::uint8_t> archive(kHeaderSize + compressedSize + 16);
    std::uint8_t* header = archive.data();
    std::memcpy(header, kMagic, 4);
    writeLittle16(header + kVersionOffset, kVersion);
    writeLittle16(header + kFormatOffset, kFormatRgba8888);
    writeLittle32(header + kWidthOffset, width);
    writeLittle32(header + kHeightOffset, height);
    std::memcpy(header + kNonceOffset, nonce.data(), kNonceSize);
    // Taken over the pixels before compression, so the decoder can check what it finally hands
    // out.
    writeLittle32(header + kChecksumOffset,
                  static_cast<std::uint32_t>(crc32(0L, pixels.data(), static_cast<uInt>(pixels.size()))));
    writeLittle32(header + kBodyLengthOffset, static_cast<std::uint32_t>(compressedSize));
    if (!encipher(key, header + kNonceOffset, compressed.data(), compressedSize, header + kHeaderSize)) {
        return {};
    }
    // Drops the 16 spare bytes, because the decoder demands that the body length match the header
    // exactly.
    archive.resize(kHeaderSize + compressedSize);
    return archive;
}

bool TextureArchive::writeFile(const std::string& path, const Image& image, const TextureArchiveKey& key) {
    TextureArchiveNonce nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        log("texture archive %s: no random nonce", path.c_str());
        return false;
    }
    return writeFile(path, image, key, nonce);
}

bool TextureArchive::writeFile(const std::string& path, const Image& image, const TextureArchiveKey& key,
                               const TextureArchiveNonce& nonce) {
    // Encoding finishes before the file is opened with trunc, so an image that cannot be encoded
    // leaves an existing file untouched.
    const std::vector<std::uint8_t> archive = encode(image, key, nonce);
    if (archive.empty()) {
        log("texture archive %s: cannot encode a %d x %d image", path.c_str(), image.getWidth(),
            image.getHeight());
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them
    // along with the flush.
    if (!file.flush()) {
        log("texture archive %s: cannot write", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
