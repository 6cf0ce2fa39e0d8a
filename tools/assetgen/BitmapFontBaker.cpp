/*
 * Bakes one typeface at one size into a PNG page and a text .fnt description. Glyphs are measured
 * with FreeType, packed as padded cells, drawn with cairo at the packed positions, and then listed
 * with offsets that undo the padding. Measuring, drawing and listing share the same `pad`, bearing
 * and `top` values, so a change to one must be carried through the others.
 */
#include "BitmapFontBaker.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "SheetPacker.h"
#include "engine/render/Image.h"

namespace assetgen {

namespace {

constexpr int kGlyphGap = 1;
// Pages are held to the largest side the engine's own image class allows.
constexpr int kLargestPage = engine::Image::kMaxSide;

struct Glyph {
    char32_t codePoint;
    unsigned index;
    int bearingX;
    int top;
    int width;
    int height;
    int advance;
    int x = 0;
    int y = 0;
};

}  // namespace

bool BitmapFontBaker::bake(const std::string& folder, const std::string& baseName,
                           const BitmapFontStyle& style, const std::u32string& glyphs) {
    FT_Face face = FontFaces::forThisThread().face(style.typeface);
    // Set first, because the line and glyph metrics read below depend on the current size.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.pixelSize));
    // An emboldening stroke reaches half its width outwards. Outline 3 and embolden 1 give
    // ceil(3.5) + 1 = 5.
    const int pad = static_cast<int>(std::ceil(style.outlinePixels + style.emboldenPixels / 2)) + 1;
    // FreeType metrics are in 1/64 pixel. The ascender rounds up and the negative descender down,
    // so the line never loses part of a pixel: 30 and -8 give a line height of lround(38 * 1.08) =
    // 41.
    const int ascender = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    const int descender = static_cast<int>(std::floor(face->size->metrics.descender / 64.0));
    const int lineHeight = static_cast<int>(std::lround((ascender - descender) * 1.08));
    const int spacing = static_cast<int>(std::lround(style.outlinePixels * 0.5));

    std::vector<Glyph> cells;
    for (char32_t c : glyphs) {
        const unsigned index = FT_Get_Char_Index(face, c);
        // Index 0 is the font's missing-glyph shape. The character is reported and left out, and
        // the bake goes on.
        if (index == 0) {
            std::fprintf(stderr, "assetgen: %s has no glyph for U+%04X\n", baseName.c_str(),
                         static_cast<unsigned>(c));
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) {
            continue;
        }
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        Glyph g{c,
                index,
                static_cast<int>(std::floor(m.horiBearingX / 64.0)),
                static_cast<int>(std::ceil(m.horiBearingY / 64.0)),
                0,
                0,
                static_cast<int>(std::lround(m.horiAdvance / 64.0)) + spacing};
        // A blank such as a space keeps zero width and height: it takes no room on the page but is
        // still listed for its advance.
        if (m.width > 0 && m.height > 0) {
            // The box snaps outwards to whole pixels. A bearing of 1.5 and a width of 10.2 span 1
            // to 12, so 11 pixels plus the padding on both sides.
            g.width = static_cast<int>(std::ceil((m.horiBearingX + m.width) / 64.0)) - g.bearingX + 2 * pad;
            g.height = g.top - static_cast<int>(std::floor((m.horiBearingY - m.height) / 64.0)) + 2 * pad;
        }
        cells.push_back(g);
    }

    // Glyphs with ink go into as small a page as the packer finds, of any size. Each cell already
    // holds a transparent border (`pad` is one pixel more than the outline reaches), and one
    // transparent pixel more between cells keeps a filtered sample of one glyph off its neighbour.
    std::vector<SheetPacker::Size> sizes;
    // These point into `cells`, which must not grow from here on. They run parallel to `sizes`, so
    // a packed position finds its glyph by index.
    std::vector<Glyph*> inked;
    for (Glyph& g : cells) {
        if (g.width > 0) {
            sizes.push_back({g.width, g.height});
            inked.push_back(&g);
        }
    }
    const SheetPacker::Layout layout = SheetPacker(kGlyphGap, kLargestPage).pack(sizes);
    if (layout.width == 0) {
        std::fprintf(stderr, "assetgen: the glyphs of %s do not fit a %d x %d page\n", baseName.c_str(),
                     kLargestPage, kLargestPage);
        return false;
    }
    for (std::size_t i = 0; i < inked.size(); ++i) {
        inked[i]->x = layout.positions[i].x;
        inked[i]->y = layout.positions[i].y;
    }
    const int pageWidth = layout.width;
    const int pageHeight = layout.height;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageWidth, pageHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, FontFaces::forThisThread().cairoFace(style.typeface));
    cairo_set_font_size(cr, style.pixelSize);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Glyph& g : cells) {
        if (g.width == 0) {
            continue;
        }
        // cairo places a glyph by its pen origin on the baseline, so the bearing is taken off to
        // land the ink at `pad` inside the cell. With x = 0, pad 5 and bearing 1 the origin is 4.
        cairo_glyph_t glyph{g.index, static_cast<double>(g.x + pad - g.bearingX),
                            static_cast<double>(g.y + pad + g.top)};
        if (style.outlinePixels > 0) {
            cairo_new_path(cr);
            cairo_glyph_path(cr, &glyph, 1);
            // The stroke is centred on the contour and its inner half is covered by the fill, so
            // double the width leaves the full outline visible.
            paint::strokeColour(cr, style.outline, style.outlinePixels * 2);
        }
        cairo_new_path(cr);
        cairo_glyph_path(cr, &glyph, 1);
        const double baseline = g.y + pad + g.top;
        // The gradient hangs from the baseline rather than from each glyph's height, so colours
        // line up across a row of text. With an ascender of 40 it starts 34 pixels above the
        // baseline. The emboldening stroke below builds no path of its own and relies on the one
        // left by this fill.
        paint::fillVertical(cr, style.top, style.bottom, baseline - ascender * 0.85, baseline, 1.0,
                            style.emboldenPixels > 0);
        if (style.emboldenPixels > 0) {
            paint::strokeVertical(cr, style.top, style.bottom, baseline - ascender * 0.85, baseline,
                                  style.emboldenPixels);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const std::string pngName = baseName + ".png";
    const bool pngOk =
        cairo_surface_write_to_png(surface, (folder + "/" + pngName).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!pngOk) {
        std::fprintf(stderr, "assetgen: cannot write %s/%s\n", folder.c_str(), pngName.c_str());
        return false;
    }

    std::ofstream fnt(folder + "/" + baseName + ".fnt", std::ios::binary);
    fnt << "info face=\"" << face->family_name << "\" size=" << style.pixelSize
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
        << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << pageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n"
        << "page id=0 file=\"" << pngName << "\"\n"
        << "chars count=" << cells.size() << "\n";
    // Offsets run from the pen and the line's top to the padded cell. With ascender 40, top 30 and
    // pad 5, yoffset is 5, and 5 + 5 + 30 puts the baseline back at 40.
    for (const Glyph& g : cells) {
        fnt << "char id=" << static_cast<unsigned>(g.codePoint) << " x=" << g.x << " y=" << g.y
            << " width=" << g.width << " height=" << g.height
            << " xoffset=" << (g.width ? g.bearingX - pad : 0)
            << " yoffset=" << (g.width ? ascender - g.top - pad : 0) << " xadvance=" << g.advance
            << " page=0 chnl=15\n";
    }
    // A failed open shows up here as well as a failed write; the PNG is already on disk by then.
    if (!fnt) {
        std::fprintf(stderr, "assetgen: cannot write %s/%s.fnt\n", folder.c_str(), baseName.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
