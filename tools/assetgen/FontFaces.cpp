/*
 * Opens the three font files once per thread and hands out the FreeType and cairo faces made from
 * them. The first call of forThisThread() on a thread builds its set under a lock; later calls
 * return the cached pointer without locking.
 */
#include "FontFaces.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace assetgen {

namespace {

struct FontFile {
    const char* path;
    int faceIndex;
};

// The order must match the Typeface enumerators, whose values index the arrays in face() and
// cairoFace().
const FontFile kFontFiles[3] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
};

}  // namespace

FontFaces& FontFaces::forThisThread() {
    // Every set stays reachable from this list, never freed, until the process ends.
    static std::mutex guard;
    static auto* everySet = new std::vector<std::unique_ptr<FontFaces>>();
    thread_local FontFaces* faces = nullptr;
    if (!faces) {
        // The lock guards the shared list, and only a thread's first call takes it.
        const std::lock_guard<std::mutex> lock(guard);
        everySet->push_back(std::unique_ptr<FontFaces>(new FontFaces()));
        faces = everySet->back().get();
    }
    return *faces;
}

FontFaces::FontFaces() {
    if (FT_Init_FreeType(&library_) != 0) {
        std::fprintf(stderr, "assetgen: FreeType does not start\n");
        std::exit(1);
    }
    for (int i = 0; i < 3; ++i) {
        if (FT_New_Face(library_, kFontFiles[i].path, kFontFiles[i].faceIndex, &faces_[i]) != 0) {
            std::fprintf(
                stderr,
                "assetgen: cannot open the font %s (install fonts-dejavu-core and fonts-wqy-microhei)\n",
                kFontFiles[i].path);
            std::exit(1);
        }
        cairoFaces_[i] = cairo_ft_font_face_create_for_ft_face(faces_[i], 0);
    }
}

bool FontFaces::hasGlyph(Typeface typeface, char32_t codePoint) const {
    // FreeType returns index 0 for a character the font lacks.
    return FT_Get_Char_Index(face(typeface), codePoint) != 0;
}

Typeface typefaceForLanguage(const std::string& language, bool bold) {
    // The CJK file has no bold partner here, so `bold` is ignored; fontPlansForLanguage() thickens
    // the strokes instead.
    if (language == "zh" || language == "jp") {
        return Typeface::Cjk;
    }
    return bold ? Typeface::SansBold : Typeface::Sans;
}

}  // namespace assetgen
