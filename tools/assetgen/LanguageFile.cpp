/*
 * Parses a language file line by line into a sorted map, and turns UTF-8 text into code points.
 * load() strips the quotes and the semicolon and resolves line feeds, so value() and codePoints()
 * work on finished text. codePoints() gathers its characters in a set, which makes the result
 * sorted and free of duplicates.
 */
#include "LanguageFile.h"

#include <fstream>
#include <set>

namespace assetgen {

namespace {

std::string trim(std::string text, const char* characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::string stripLeading(std::string text, char c) {
    const auto first = text.find_first_not_of(c);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string stripTrailing(std::string text, char c) {
    while (!text.empty() && text.back() == c) {
        text.pop_back();
    }
    return text;
}

}  // namespace

bool LanguageFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos || line.find("/*") != std::string::npos ||
            line.find("//") != std::string::npos || line.find("*/") != std::string::npos) {
            continue;
        }
        // The character just before "=" is dropped: it is the space of the usual form.
        const std::string rawKey = line.substr(0, equals == 0 ? 0 : equals - 1);
        const std::string key = stripTrailing(stripLeading(trim(rawKey, " \t"), '"'), '"');
        // The order matters: the semicolon stands outside the closing quote, so it has to go
        // first. `"Value";` becomes `Value";`, then `Value"`, then `Value`.
        const std::string value =
            stripTrailing(stripTrailing(stripLeading(trim(line.substr(equals + 1), " \t"), '"'), ';'), '"');
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
                unescaped += '\n';
                ++i;
            } else {
                unescaped += value[i];
            }
        }
        // emplace() leaves an existing key alone, and nothing clears the map, so a second load()
        // only adds keys that are new.
        entries_.emplace(key, unescaped);
    }
    return true;
}

// A missing key and an empty value look the same to the caller.
std::string LanguageFile::value(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? std::string() : found->second;
}

std::u32string LanguageFile::codePoints() const {
    std::set<char32_t> seen;
    for (const auto& entry : entries_) {
        for (char32_t c : decodeUtf8(entry.second)) {
            if (c != U'\n') {
                seen.insert(c);
            }
        }
    }
    return std::u32string(seen.begin(), seen.end());
}

// The lead byte tells how many continuation bytes follow, each adding six bits: E2 80 A6 gives
// 0x2, 0x80, then 0x2026.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (byte < 0x80) {
            c = byte;
        } else if ((byte & 0xe0) == 0xc0) {
            c = byte & 0x1f;
            extra = 1;
        } else if ((byte & 0xf0) == 0xe0) {
            c = byte & 0x0f;
            extra = 2;
        } else if ((byte & 0xf8) == 0xf0) {
            c = byte & 0x07;
            extra = 3;
        } else {
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        // After a broken sequence only its lead byte is skipped, so a valid character right behind
        // it is still decoded.
        i += valid ? extra + 1 : 1;
        if (valid) {
            out += c;
        }
    }
    return out;
}

}  // namespace assetgen
