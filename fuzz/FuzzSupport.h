#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Dictionary;
}  // namespace engine

// What every fuzz target shares: a quiet log, a scratch writable directory and file helpers.
namespace fuzzsupport {

// Silences the engine's log (every rejected input logs a line) and makes the scratch directory the
// writable path. Call once, from LLVMFuzzerInitialize.
void initialize();
// The scratch directory, with a trailing slash.
const std::string& scratchDirectory();
// Writes `bytes` to `name` in the scratch directory, replacing it.
void writeScratchFile(const std::string& name, const std::string& bytes);
// Ends an input: drains the autorelease pool, so objects made for one input do not pile up.
void finishInput();

// The file an input stands for, for targets that read the game's enciphered files: when the first byte
// is even, the rest is the plain form as a property-list dictionary, turned by `seal` into what the game
// writes; when it is odd, the rest is the file as it lies on disk. False for an empty input, or a plain
// form that is not a dictionary or cannot be written back.
bool fileFromInput(const std::uint8_t* data, std::size_t size,
                   const std::function<engine::Dictionary*(engine::Dictionary*)>& seal, std::string& file);

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
