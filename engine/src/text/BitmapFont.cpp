#include "text/BitmapFont.h"

#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// The "key=value" pairs of one line; values may be quoted and then hold spaces.
std::unordered_map<std::string, std::string> readPairs(const std::string& line, std::string& tag) {
    std::unordered_map<std::string, std::string> pairs;
    std::size_t at = line.find_first_not_of(" \t");
    const std::size_t tagEnd = line.find_first_of(" \t\r", at);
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

bool toNumber(const std::unordered_map<std::string, std::string>& pairs, const char* key, float& value) {
    auto found = pairs.find(key);
    if (found == pairs.end()) {
        return false;
    }
    std::istringstream in(found->second);
    return static_cast<bool>(in >> value);
}

}  // namespace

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
    font->pagePath_ = files->fullPathFromRelativeFile(font->pagePath_, fullPath);
    loaded[fullPath] = font;
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& nameForLog) {
    auto font = std::make_shared<BitmapFont>();
    bool haveCommon = false;
    std::istringstream lines(text);
    std::string line;
    std::string tag;
    while (std::getline(lines, line)) {
        const auto pairs = readPairs(line, tag);
        if (tag == "common") {
            haveCommon =
                toNumber(pairs, "lineHeight", font->lineHeight_) && toNumber(pairs, "base", font->base_);
        } else if (tag == "page") {
            float id = -1;
            auto file = pairs.find("file");
            if (toNumber(pairs, "id", id) && id == 0 && file != pairs.end()) {
                font->pagePath_ = file->second;
            }
        } else if (tag == "char") {
            float id = 0;
            float page = 0;
            Glyph glyph;
            const bool complete = toNumber(pairs, "id", id) && toNumber(pairs, "x", glyph.rect.origin.x) &&
                                  toNumber(pairs, "y", glyph.rect.origin.y) &&
                                  toNumber(pairs, "width", glyph.rect.size.width) &&
                                  toNumber(pairs, "height", glyph.rect.size.height) &&
                                  toNumber(pairs, "xoffset", glyph.xOffset) &&
                                  toNumber(pairs, "yoffset", glyph.yOffset) &&
                                  toNumber(pairs, "xadvance", glyph.xAdvance);
            if (!complete || id < 0) {
                log("bitmap font %s: malformed char line: %s", nameForLog.c_str(), line.c_str());
                return nullptr;
            }
            // Only page 0 is ever drawn: glyphs of other pages are left out.
            if (!toNumber(pairs, "page", page) || page == 0) {
                font->glyphs_[static_cast<std::uint32_t>(id)] = glyph;
            }
        } else if (tag == "kerning") {
            float first = 0;
            float second = 0;
            float amount = 0;
            if (toNumber(pairs, "first", first) && toNumber(pairs, "second", second) &&
                toNumber(pairs, "amount", amount)) {
                font->kernings_[{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)}] =
                    amount;
            }
        }
    }
    if (!haveCommon || font->pagePath_.empty() || font->lineHeight_ <= 0) {
        log("bitmap font %s: missing its common or page 0 line", nameForLog.c_str());
        return nullptr;
    }
    return font;
}

const BitmapFont::Glyph* BitmapFont::findGlyph(std::uint32_t code) const {
    auto found = glyphs_.find(code);
    return found != glyphs_.end() ? &found->second : nullptr;
}

float BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
    auto found = kernings_.find({first, second});
    return found != kernings_.end() ? found->second : 0;
}

}  // namespace engine
