#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Writes texture archives (".pvr.ccz", docs/formats.md) with a nonce the caller chooses, so that
// the generator's output is the same every run.
class TextureArchiveWriter {
public:
    using Key = std::array<std::uint8_t, 16>;
    using Nonce = std::array<std::uint8_t, 16>;

    // A nonce of its own for every file name under the one key: the MD5 of the name.
    static Nonce nonceForName(const std::string& fileName);
    // Compresses, enciphers and writes straight RGBA pixels; false when it cannot.
    static bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      const Key& key, const Nonce& nonce);
};

}  // namespace assetgen
