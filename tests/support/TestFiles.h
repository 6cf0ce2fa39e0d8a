#pragma once

#include <string>

// Whole-file reads and writes for tests, straight through the standard library, so that a test
// of the engine's or the game's files never checks them with the code it is testing.
namespace testfiles {

// The bytes of the file at `path`; empty when it is missing or cannot be read.
std::string readText(const std::string& path);
// Replaces the file at `path` with `text`, byte for byte.
void writeText(const std::string& path, const std::string& text);

}  // namespace testfiles
