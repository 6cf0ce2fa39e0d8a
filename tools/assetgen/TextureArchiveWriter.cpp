/*
 * Packs RGBA pixels into one file image held in memory and writes it to disk in a single call. The
 * pixels are compressed with zlib first, then the compressed bytes are enciphered with AES-128-CTR
 * and placed after a 40-byte header that stays in plain form. That header carries the nonce, the
 * CRC-32 of the raw pixels and the compressed size, which a reader holding the key needs to undo
 * the steps in reverse order.
 */
#include "TextureArchiveWriter.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

namespace assetgen {

namespace {

// Writing byte by byte keeps the header little-endian whatever the host's byte order; bits above
// the low 16 are dropped.
void little16(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void little32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

TextureArchiveWriter::Nonce TextureArchiveWriter::nonceForName(const std::string& fileName) {
    Nonce nonce{};
    unsigned int length = 0;
    EVP_Digest(fileName.data(), fileName.size(), nonce.data(), &length, EVP_md5(), nullptr);
    return nonce;
}

bool TextureArchiveWriter::write(const std::string& path, int width, int height,
                                 const std::vector<std::uint8_t>& rgba, const Key& key, const Nonce& nonce) {
    // compressBound gives the worst case. compress2 then lowers compressedSize to the bytes really
    // used, so everything below must rely on that and not on compressed.size().
    uLongf compressedSize = compressBound(static_cast<uLong>(rgba.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, rgba.data(), static_cast<uLong>(rgba.size()), 6) !=
        Z_OK) {
        return false;
    }
    std::vector<std::uint8_t> file(40 + compressedSize);
    std::memcpy(file.data(), "RGTA", 4);
    little16(file.data() + 4, 1);
    little16(file.data() + 6, 1);
    little32(file.data() + 8, static_cast<std::uint32_t>(width));
    little32(file.data() + 12, static_cast<std::uint32_t>(height));
    std::memcpy(file.data() + 16, nonce.data(), nonce.size());
    little32(file.data() + 32,
             static_cast<std::uint32_t>(crc32(0L, rgba.data(), static_cast<uInt>(rgba.size()))));
    little32(file.data() + 36, static_cast<std::uint32_t>(compressedSize));

    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    int produced = 0;
    // The chain stops at the first failure. Counter mode yields as many bytes as it takes in, so
    // no padding has to be allowed for.
    const bool ok = cipher &&
                    EVP_EncryptInit_ex(cipher, EVP_aes_128_ctr(), nullptr, key.data(), nonce.data()) == 1 &&
                    EVP_EncryptUpdate(cipher, file.data() + 40, &produced, compressed.data(),
                                      static_cast<int>(compressedSize)) == 1 &&
                    static_cast<uLongf>(produced) == compressedSize;
    EVP_CIPHER_CTX_free(cipher);
    if (!ok) {
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace assetgen
