#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The code points of UTF-8 `text`; each malformed byte becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);
// UTF-8 text of `codes`.
std::string encodeUtf8(const std::vector<std::uint32_t>& codes);

}  // namespace engine
