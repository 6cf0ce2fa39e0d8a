/*
 * Both functions open files in binary mode, so line endings pass through unchanged, and neither
 * reports a failure to its caller.
 */
#include "support/TestFiles.h"

#include <fstream>
#include <iterator>

namespace testfiles {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testfiles
