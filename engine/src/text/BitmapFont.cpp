/*
 * Reads bitmap font text files and answers glyph and kerning lookups from them. load() caches by
 * full path and hands the file's text to parse(), which splits each line with readPairs() and
 * takes its numbers through the range-checked converters. A damaged char line or a missing common
 * or page 0 line rejects the whole font, while a bad kerning line costs only that pair. parse()
 * leaves the page path as the file wrote it; load() resolves it before the font is shared as
 * const.
 */
#include "text/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// The "key=value" pairs of one line; values may be quoted and then hold spaces.
std::unordered_map<std::string, std::string> readPairs(const std::string& line, std::string& tag) {
    // The first word becomes the tag and the rest becomes pairs: "char id=65 x=10" gives the tag
    // "char" with id "65" and x "10". A repeated key keeps its last value, and trailing text
    // without an equals sign is dropped.
    std::unordered_map<std::string, std::string> pairs;
    std::size_t at = line.find_first_not_of(" \t");
    const std::size_t tagEnd = line.find_first_of(" \t\r", at);
    // On a blank line both positions are npos, so the tag is empty and the loop is skipped. On a
    // line with only a tag, the oversized length makes substr() stop at the end of the line.
    tag = at == std::string::npos ? "" : line.substr(at, tagEnd - at);
    at = tagEnd;
    while (at != std::string::npos && at < line.size()) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string::npos) {
            break;
        }
        const std::size_t equals = line.find('=', at);
        if (equals == std::string::npos) {
            break;
        }
        const std::string key = line.substr(at, equals - at);
        std::size_t valueStart = equals + 1;
        std::size_t valueEnd;
        if (valueStart < line.size() && line[valueStart] == '"') {
            ++valueStart;
            valueEnd = line.find('"', valueStart);
            if (valueEnd == std::string::npos) {
                valueEnd = line.size();
            }
            // Steps over the closing quote. Without one the value runs to the end of the line, and
            // this position past the end stops the loop.
            at = valueEnd + 1;
        } else {
            valueEnd = line.find_first_of(" \t\r", valueStart);
            if (valueEnd == std::string::npos) {
                valueEnd = line.size();
            }
            at = valueEnd;
        }
        pairs[key] = line.substr(valueStart, valueEnd - valueStart);
    }
    return pairs;
}

// The values a font may hold. Ids are Unicode code points; positions, sizes and offsets are pixels
// of a page no decoder of ours accepts above 4096 a side, so anything far outside is damage.
constexpr long kLastCodePoint = 0x10FFFF;
constexpr long kMostPixels = 1 << 16;

// The whole decimal number under `key`, within [lowest, highest]; false when it is absent, not a
// whole number or out of range (so nothing outside the range reaches a cast).
bool toInteger(const std::unordered_map<std::string, std::string>& pairs, const char* key, long lowest,
               long highest, long& value) {
    // On failure `value` is left as it was, so callers see their own starting value.
    auto found = pairs.find(key);
    if (found == pairs.end() || found->second.empty()) {
        return false;
    }
    const char* start = found->second.c_str();
    char* end = nullptr;
    // strtol() sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good number.
    errno = 0;
    const long number = std::strtol(start, &end, 10);
    // The end pointer must reach the terminator: "12px" stops at the "p" and is refused rather
    // than read as 12.
    if (end == start || *end != '\0' || errno == ERANGE || number < lowest || number > highest) {
        return false;
    }
    value = number;
    return true;
}

// Callers choose the lower bound: 0 for positions and sizes, 1 for the line height, and a negative
// one for offsets, advances and kerning. Whole numbers up to 65536 either way convert to float
// exactly.
bool toPixels(const std::unordered_map<std::string, std::string>& pairs, const char* key, long lowest,
              float& value) {
    long number = 0;
    if (!toInteger(pairs, key, lowest, kMostPixels, number)) {
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

bool toCodePoint(const std::unordered_map<std::string, std::string>& pairs, const char* key,
                 std::uint32_t& value) {
    long number = 0;
    if (!toInteger(pairs, key, 0, kLastCodePoint, number)) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

}  // namespace

// Both outcomes are remembered for the life of the process. A path that failed once returns null
// from then on without touching the file again, even if the file appears later.
std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fullPath) {
    static std::unordered_map<std::string, std::shared_ptr<const BitmapFont>> loaded;
    static std::set<std::string> failed;
    auto found = loaded.find(fullPath);
    if (found != loaded.end()) {
        return found->second;
    }
    if (failed.count(fullPath)) {
        return nullptr;
    }
    FileUtils* files = FileUtils::getInstance();
    std::shared_ptr<BitmapFont> font;
    if (!files->isFileExist(fullPath)) {
        log("bitmap font %s: file not found", fullPath.c_str());
    } else {
        font = parse(files->getStringFromFile(fullPath), fullPath);
    }
    if (!font) {
        failed.insert(fullPath);
        return nullptr;
    }
    // The page name is relative to the font file, so it needs that file's path to resolve. It has
    // to happen here, since the cached font is const to its users.
    font->pagePath_ = files->fullPathFromRelativeFile(font->pagePath_, fullPath);
    loaded[fullPath] = font;
    return font;
}

// Lines with other tags are ignored. Empty text ends at the final check and returns null.
std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& nameForLog) {
    auto font = std::make_shared<BitmapFont>();
    bool haveCommon = false;
    std::istringstream lines(text);
    std::string line;
    std::string tag;
    while (std::getline(lines, line)) {
        const auto pairs = readPairs(line, tag);
        if (tag == "common") {
            // With several common lines the last one decides whether the font counts as having
            // one.
            haveCommon = toPixels(pairs, "lineHeight", 1, font->lineHeight_) &&
                         toPixels(pairs, "base", -kMostPixels, font->base_);
        } else if (tag == "page") {
            long id = -1;
            auto file = pairs.find("file");
            // Pages other than 0 leave the path alone, so their order in the file does not matter.
            if (toInteger(pairs, "id", 0, kMostPixels, id) && id == 0 && file != pairs.end()) {
                font->pagePath_ = file->second;
            }
        } else if (tag == "char") {
            std::uint32_t id = 0;
            long page = 0;
            Glyph glyph;
            // The chain stops at the first missing or invalid field. Width and height may be 0, so
            // a space without a picture is still a complete glyph that carries an advance.
            const bool complete = toCodePoint(pairs, "id", id) &&
                                  toPixels(pairs, "x", 0, glyph.rect.origin.x) &&
                                  toPixels(pairs, "y", 0, glyph.rect.origin.y) &&
                                  toPixels(pairs, "width", 0, glyph.rect.size.width) &&
                                  toPixels(pairs, "height", 0, glyph.rect.size.height) &&
                                  toPixels(pairs, "xoffset", -kMostPixels, glyph.xOffset) &&
                                  toPixels(pairs, "yoffset", -kMostPixels, glyph.yOffset) &&
                                  toPixels(pairs, "xadvance", -kMostPixels, glyph.xAdvance);
            if (!complete) {
                log("bitmap font %s: malformed char line: %s", nameForLog.c_str(),
                    line.substr(0, 120).c_str());
                return nullptr;
            }
            // Only page 0 is ever drawn: glyphs of other pages are left out.
            if (!toInteger(pairs, "page", 0, kMostPixels, page) || page == 0) {
                // A char line whose page is absent or unreadable is taken as page 0. A repeated id
                // replaces the earlier glyph.
                font->glyphs_[id] = glyph;
            }
        } else if (tag == "kerning") {
            std::uint32_t first = 0;
            std::uint32_t second = 0;
            float amount = 0;
            // A kerning pair out of range is skipped, like one of a character the font lacks.
            if (toCodePoint(pairs, "first", first) && toCodePoint(pairs, "second", second) &&
                toPixels(pairs, "amount", -kMostPixels, amount)) {
                font->kernings_[{first, second}] = amount;
            }
        }
    }
    if (!haveCommon || font->pagePath_.empty() || font->lineHeight_ <= 0) {
        log("bitmap font %s: missing its common or page 0 line", nameForLog.c_str());
        return nullptr;
    }
    return font;
}

// The pointer refers into the font's own map, so it must not be used after the font is gone.
const BitmapFont::Glyph* BitmapFont::findGlyph(std::uint32_t code) const {
    auto found = glyphs_.find(code);
    return found != glyphs_.end() ? &found->second : nullptr;
}

// The order of the pair matters: an amount stored for "A" then "V" is not found for "V" then "A".
float BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
    auto found = kernings_.find({first, second});
    return found != kernings_.end() ? found->second : 0;
}

}  // namespace engine
