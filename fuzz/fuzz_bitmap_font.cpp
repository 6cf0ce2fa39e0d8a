// Bitmap fonts (AngelCode BMFont text ".fnt"), with a look-up of every glyph and pair the text names.
#include "FuzzSupport.h"
#include "text/BitmapFont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto font = engine::BitmapFont::parse(fuzzsupport::text(data, size), "fuzz.fnt");
    if (font) {
        for (std::size_t i = 0; i + 1 < size; ++i) {
            font->findGlyph(data[i]);
            font->kerning(data[i], data[i + 1]);
        }
    }
    return 0;
}
