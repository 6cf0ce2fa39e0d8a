#include "FontBook.h"

#include <set>

#include "LanguageFile.h"

namespace assetgen {

using paint::hex;

namespace {

struct FontKey {
    const char* key;
    bool bold;
    int pixelSize;
    int cjkPixelSize;  // for the Chinese and Japanese faces
    unsigned top, bottom, outline;
    double outlinePixels;
};

// Sizes are pixels of the "-hd" fonts (twice the point size on screen).
const FontKey kFontKeys[5] = {
    // Bold, white to pale gold with a dark edge, as the "number4" digits it stands beside (bonus,
    // score rows), so that it reads over the cells and the water alike.
    {"FontNameContent", true, 32, 32, 0xffffff, 0xfff0a0, 0x1a2a3a, 4.0},
    {"FontNameBtn", true, 36, 36, 0xffffff, 0xf2fbff, 0x0b4a2a, 3.5},
    {"FontNameTitleGreen", true, 40, 40, 0xeaffb0, 0x52d64a, 0x0b3a12, 4.0},
    {"FontNameTitleRed", true, 40, 40, 0xffe0c8, 0xff4a3a, 0x4a0a0a, 4.0},
    // The day captions turned 45 degrees on the daily bonus's corner tags: small enough to stay on them.
    // A Chinese or Japanese caption is three full-width characters, as long as "Day 1" at a larger size.
    {"FontNameBonus", true, 16, 20, 0xffffff, 0xfff2c0, 0x5a0a12, 2.0},
};

}  // namespace

std::vector<FontPlan> fontPlansForLanguage(const std::string& language, const LanguageFile& texts) {
    std::set<char32_t> glyphs;
    for (char32_t c = 0x20; c < 0x7f; ++c) {
        glyphs.insert(c);
    }
    for (char32_t c : texts.codePoints()) {
        glyphs.insert(c);
    }
    const std::u32string glyphText(glyphs.begin(), glyphs.end());
    std::vector<FontPlan> plans;
    for (const FontKey& key : kFontKeys) {
        const std::string base = texts.value(key.key);
        if (base.empty()) {
            continue;
        }
        const Typeface typeface = typefaceForLanguage(language, key.bold);
        const int pixelSize = typeface == Typeface::Cjk ? key.cjkPixelSize : key.pixelSize;
        const double embolden = key.bold && typeface == Typeface::Cjk ? pixelSize * 0.04 : 0;
        plans.push_back({base + "-hd",
                         {typeface, pixelSize, hex(key.top), hex(key.bottom), hex(key.outline),
                          key.outlinePixels, embolden},
                         glyphText});
    }
    return plans;
}

FontPlan spinNumberFont() {
    return {"numberSpin",
            {Typeface::SansBold, 40, hex(0xfff7c2), hex(0xffb030), hex(0x4a2a00), 4.0},
            U"x0123456789"};
}

}  // namespace assetgen
