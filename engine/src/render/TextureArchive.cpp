#include "engine/render/TextureArchive.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'R', 'G', 'T', 'A'};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kFormatRgba8888 = 1;
constexpr auto kMaxSide = static_cast<std::uint32_t>(Image::kMaxSide);
// Deflate never packs more than about 1032 bytes into one, so a body shorter than this share of the
// pixels cannot hold them: such a file is refused before its pixels are allocated.
constexpr std::size_t kMostDeflateRatio = 1032;
constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kNonceOffset = 16;
constexpr std::size_t kNonceSize = 16;

std::mutex keyMutex;
std::optional<TextureArchiveKey>& processKey() {
    static std::optional<TextureArchiveKey> key;
    return key;
}

std::uint32_t readLittle32(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}
std::uint16_t readLittle16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
void writeLittle32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
void writeLittle16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

// The AES key bytes: each word most significant byte first, words in order.
std::array<std::uint8_t, 16> keyBytes(const TextureArchiveKey& key) {
    std::array<std::uint8_t, 16> bytes{};
    for (int word = 0; word < 4; ++word) {
        for (int i = 0; i < 4; ++i) {
            bytes[word * 4 + i] = static_cast<std::uint8_t>(key[word] >> (24 - 8 * i));
        }
    }
    return bytes;
}

// AES-128-CTR is its own inverse, so one function both enciphers and deciphers.
bool applyCounterCipher(const TextureArchiveKey& key, const std::uint8_t* nonce, const std::uint8_t* input,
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
    static const std::string suffix = ".pvr.ccz";
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool TextureArchive::decode(const std::vector<std::uint8_t>& archive, const std::string& nameForLog,
                            Image& image) {
    std::optional<TextureArchiveKey> key;
    {
        std::lock_guard<std::mutex> lock(keyMutex);
        key = processKey();
    }
    if (!key) {
        log("texture archive %s: no texture-archive key has been set", nameForLog.c_str());
        return false;
    }
    const std::uint8_t* header = archive.data();
    if (archive.size() < kHeaderSize || std::memcmp(header, kMagic, 4) != 0) {
        log("texture archive %s: not a texture archive", nameForLog.c_str());
        return false;
    }
    const std::uint16_t version = readLittle16(header + 4);
    const std::uint16_t format = readLittle16(header + 6);
    const std::uint32_t width = readLittle32(header + 8);
    const std::uint32_t height = readLittle32(header + 12);
    const std::uint32_t checksum = readLittle32(header + 32);
    const std::uint32_t bodyLength = readLittle32(header + 36);
    if (version != kVersion || format != kFormatRgba8888) {
        log("texture archive %s: unsupported version %u or pixel format %u", nameForLog.c_str(), version,
            format);
        return false;
    }
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
        log("texture archive %s: bad size %u x %u", nameForLog.c_str(), width, height);
        return false;
    }
    if (archive.size() - kHeaderSize != bodyLength) {
        log("texture archive %s: body is %zu bytes, header says %u", nameForLog.c_str(),
            archive.size() - kHeaderSize, bodyLength);
        return false;
    }
    const std::size_t expected = static_cast<std::size_t>(width) * height * 4;
    if (static_cast<std::size_t>(bodyLength) * kMostDeflateRatio < expected) {
        log("texture archive %s: a body of %u bytes cannot hold %u x %u pixels", nameForLog.c_str(),
            bodyLength, width, height);
        return false;
    }

    std::vector<std::uint8_t> compressed(bodyLength + 16);
    if (!applyCounterCipher(*key, header + kNonceOffset, header + kHeaderSize, bodyLength,
                            compressed.data())) {
        log("texture archive %s: cannot decipher", nameForLog.c_str());
        return false;
    }
    std::vector<std::uint8_t> pixels(expected);
    uLongf inflated = static_cast<uLongf>(expected);
    const int status = uncompress(pixels.data(), &inflated, compressed.data(), bodyLength);
    // A wrong key gives noise that rarely inflates; if it does, the checksum catches it.
    if (status != Z_OK || inflated != expected ||
        crc32(0L, pixels.data(), static_cast<uInt>(expected)) != checksum) {
        log("texture archive %s: damaged or enciphered with another key", nameForLog.c_str());
        return false;
    }
    image = Image(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
    return true;
}

bool TextureArchive::readFile(const std::string& path, Image& image) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        log("texture archive %s: cannot open", path.c_str());
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > Image::kMaxFileBytes) {
        log("texture archive %s: file is larger than any picture of ours", path.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        log("texture archive %s: cannot read", path.c_str());
        return false;
    }
    return decode(bytes, path, image);
}

std::vector<std::uint8_t> TextureArchive::encode(const Image& image, const TextureArchiveKey& key) {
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
    uLongf compressedSize = compressBound(static_cast<uLong>(pixels.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, pixels.data(), static_cast<uLong>(pixels.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }

    std::vector<std::uint8_t> archive(kHeaderSize + compressedSize + 16);
    std::uint8_t* header = archive.data();
    std::memcpy(header, kMagic, 4);
    writeLittle16(header + 4, kVersion);
    writeLittle16(header + 6, kFormatRgba8888);
    writeLittle32(header + 8, width);
    writeLittle32(header + 12, height);
    std::memcpy(header + kNonceOffset, nonce.data(), kNonceSize);
    writeLittle32(header + 32,
                  static_cast<std::uint32_t>(crc32(0L, pixels.data(), static_cast<uInt>(pixels.size()))));
    writeLittle32(header + 36, static_cast<std::uint32_t>(compressedSize));
    if (!applyCounterCipher(key, header + kNonceOffset, compressed.data(), compressedSize,
                            header + kHeaderSize)) {
        return {};
    }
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
    const std::vector<std::uint8_t> archive = encode(image, key, nonce);
    if (archive.empty()) {
        log("texture archive %s: cannot encode a %d x %d image", path.c_str(), image.getWidth(),
            image.getHeight());
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    if (!file.flush()) {
        log("texture archive %s: cannot write", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
