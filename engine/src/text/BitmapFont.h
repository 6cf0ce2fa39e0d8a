#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Geometry.h"

namespace engine {

// One AngelCode BMFont text file (".fnt"), parsed. Sizes are pixels of the font's page picture.
class BitmapFont {
public:
    struct Glyph {
        Rect rect;  // in the page picture, origin top-left
        float xOffset = 0;
        float yOffset = 0;
        float xAdvance = 0;
    };

    // The font at `fullPath`, parsed once and shared; null, logged once per file, when it is missing
    // or malformed. Main thread only.
    static std::shared_ptr<const BitmapFont> load(const std::string& fullPath);
    // Parses the text of a font file; null with one log line naming `nameForLog` when malformed.
    static std::shared_ptr<BitmapFont> parse(const std::string& text, const std::string& nameForLog);

    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    // Full path of the page picture (resolved beside the font file).
    const std::string& getPagePath() const { return pagePath_; }
    // The glyph of code point `code`; null when the font lacks it.
    const Glyph* findGlyph(std::uint32_t code) const;
    // Extra advance between `first` and `second`, in pixels (0 when the pair has none).
    float kerning(std::uint32_t first, std::uint32_t second) const;

private:
    float lineHeight_ = 0;
    float base_ = 0;
    std::string pagePath_;
    std::map<std::uint32_t, Glyph> glyphs_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, float> kernings_;
};

}  // namespace engine
