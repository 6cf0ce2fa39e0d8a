#pragma once

#include <string>

#include "FontFaces.h"
#include "Paint.h"

namespace assetgen {

// The look of one bitmap font: typeface, pixel size and colours.
struct BitmapFontStyle {
    Typeface typeface;
    int pixelSize;
    paint::Rgb top;
    paint::Rgb bottom;
    paint::Rgb outline;
    double outlinePixels;
    double emboldenPixels = 0;  // a stroke in the fill colours thickens typefaces that have no bold
};

// Bakes AngelCode BMFont text fonts: one PNG page and the ".fnt" description beside it.
class BitmapFontBaker {
public:
    // Writes folder/baseName.fnt and folder/baseName.png holding every code point of `glyphs`
    // that the typeface has (a missing one is reported on stderr); false when a file cannot be
    // written.
    static bool bake(const std::string& folder, const std::string& baseName, const BitmapFontStyle& style,
                     const std::u32string& glyphs);
};

}  // namespace assetgen
