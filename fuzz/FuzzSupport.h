#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
