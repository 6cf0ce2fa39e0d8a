#pragma once

#include <string>
#include <vector>

#include "BitmapFontBaker.h"

namespace assetgen {

// One bitmap font to bake: its file base name (with the "-hd" suffix where the game adds one),
// its look and the code points it must hold.
struct FontPlan {
    std::string baseName;
    BitmapFontStyle style;
    std::u32string glyphs;
};

class LanguageFile;

// The fonts a language file names under its five font keys, each holding every character the
// language's texts use plus printable ASCII (numbers and names formatted into the texts).
std::vector<FontPlan> fontPlansForLanguage(const std::string& language, const LanguageFile& texts);
// "numberSpin.fnt": the wheel's prize texts and coin read-outs ("x" and the digits).
FontPlan spinNumberFont();

}  // namespace assetgen
