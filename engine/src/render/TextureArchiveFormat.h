#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/render/TextureArchive.h"

// The texture archive's 40-byte header (docs/formats.md) and its key bytes, shared by the writer and
// the band decoder.
namespace engine::texture_archive_format {

constexpr char kMagic[4] = {'R', 'G', 'T', 'A'};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kFormatRgba8888 = 1;
constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kFormatOffset = 6;
constexpr std::size_t kWidthOffset = 8;
constexpr std::size_t kHeightOffset = 12;
constexpr std::size_t kNonceOffset = 16;
constexpr std::size_t kNonceSize = 16;
constexpr std::size_t kChecksumOffset = 32;
constexpr std::size_t kBodyLengthOffset = 36;

inline std::uint32_t readLittle32(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}
inline std::uint16_t readLittle16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The AES key bytes: each word most significant byte first, words in order.
inline std::array<std::uint8_t, 16> keyBytes(const TextureArchiveKey& key) {
    std::array<std::uint8_t, 16> bytes{};
    for (int word = 0; word < 4; ++word) {
        for (int i = 0; i < 4; ++i) {
            bytes[word * 4 + i] = static_cast<std::uint8_t>(key[word] >> (24 - 8 * i));
        }
    }
    return bytes;
}

}  // namespace engine::texture_archive_format
