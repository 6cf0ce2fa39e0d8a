#pragma once

#include <map>
#include <string>

namespace assetgen {

// The entries of a language string file, cut by the game's own line rules: a line holding "="
// and no comment mark is `"Key" = "Value";`; "\n" in a value is a line feed; the first of two
// equal keys wins.
class LanguageFile {
public:
    // Reads the file at `path`; false when it cannot be read.
    bool load(const std::string& path);
    // The value of `key`, or empty text.
    std::string value(const std::string& key) const;
    const std::map<std::string, std::string>& entries() const { return entries_; }
    // Every code point the values use, with the line feed left out.
    std::u32string codePoints() const;

private:
    std::map<std::string, std::string> entries_;
};

// Decodes UTF-8 text into code points (invalid bytes are skipped).
std::u32string decodeUtf8(const std::string& text);

}  // namespace assetgen
