#pragma once

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace assetgen {

// The typefaces the art and the bitmap fonts are drawn with, read straight from their Debian font
// files so that no font configuration can change the output.
enum class Typeface { Sans, SansBold, Cjk };

// FreeType faces and their cairo font faces. FreeType faces must not be shared between threads,
// so every drawing thread holds its own set. The sets live until the process ends: cairo keeps
// scaled fonts in caches of its own that may still point at the faces.
class FontFaces {
public:
    // The set of the calling thread, opened on first use; exits the program when a font file is
    // missing (the generator cannot draw text without it).
    static FontFaces& forThisThread();

    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    FT_Face face(Typeface typeface) const { return faces_[static_cast<int>(typeface)]; }
    cairo_font_face_t* cairoFace(Typeface typeface) const { return cairoFaces_[static_cast<int>(typeface)]; }
    // Whether `typeface` has a glyph for the code point.
    bool hasGlyph(Typeface typeface, char32_t codePoint) const;

private:
    FontFaces();

    FT_Library library_ = nullptr;
    FT_Face faces_[3] = {};
    cairo_font_face_t* cairoFaces_[3] = {};
};

// The typeface that draws texts of a language ("en", "zh", "jp"): CJK for Chinese and Japanese.
Typeface typefaceForLanguage(const std::string& language, bool bold);

}  // namespace assetgen
