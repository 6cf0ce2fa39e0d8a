// Font pages are packed tight, and every glyph still comes out exactly as it is drawn on a page of its
// own: same pixels, same metrics, never touching another glyph.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BitmapFontBaker.h"
#include "Paint.h"
#include "support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// The tests judge a baked font by its files alone: the .fnt text is read into a table of character
// rectangles and metrics, and the page it names is loaded through cairo. One test bakes a set of
// glyphs together, then each glyph alone in the same style, and compares the two results; the
// other walks the fonts in the asset folder. Both put their pages through the same check, which
// marks on a grid which glyph owns each pixel.
struct CharLine {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
};

// Values stay 0 when their line is missing, so a font without a "common" line fails the comparison
// with its page. Characters are keyed by code point, and a repeated id keeps the last line.
struct FontFile {
    int pageWidth = 0;
    int pageHeight = 0;
    int pages = 0;
    std::string pageFile;
    std::map<unsigned, CharLine> chars;
};

FontFile readFont(const std::string& path) {
    FontFile font;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        unsigned id = 0;
        CharLine c;
        char file[256] = {};
        // sscanf returns how many values it stored; those read with %*d are skipped and not
        // counted, so a full match gives 3. A line of another sort fails at its first word and
        // stores nothing.
        if (std::sscanf(line.c_str(), "common lineHeight=%*d base=%*d scaleW=%d scaleH=%d pages=%d",
                        &font.pageWidth, &font.pageHeight, &font.pages) == 3) {
            continue;
        }
        // At most 255 characters are read, which leaves room for the closing zero in the buffer,
        // and reading up to the quote allows spaces in the name.
        if (std::sscanf(line.c_str(), "page id=0 file=\"%255[^\"]\"", file) == 1) {
            font.pageFile = file;
        } else if (std::sscanf(line.c_str(),
                               "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d",
                               &id, &c.x, &c.y, &c.width, &c.height, &c.xOffset, &c.yOffset,
                               &c.xAdvance) == 8) {
            // Only a line with all 8 values gets here; a shortened one is dropped.
            font.chars[id] = c;
        }
    }
    return font;
}

// A page's pixels as cairo stores them (premultiplied ARGB, one 32-bit word a pixel).
class Page {
public:
    // When loading fails cairo returns a surface in an error state, not null, so the destructor
    // can destroy it in either case. Ask loaded() before reading pixels.
    explicit Page(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Page() { cairo_surface_destroy(surface_); }
    // The page owns its surface; a copy would destroy it a second time.
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    bool loaded() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    std::uint32_t at(int x, int y) const {
        // The stride counts bytes and may be larger than width * 4, so the row is found in bytes
        // before it is read as 32-bit words. Nothing checks x and y; callers must stay inside the
        // page.
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

private:
    cairo_surface_t* surface_;
};

// Alpha is the top byte of the word whatever the machine's byte order: 0x80402010 has alpha 0x80
// and counts as ink.
bool transparent(std::uint32_t argb) {
    return (argb >> 24) == 0;
}

// Every glyph lies inside the page with a transparent pixel between it and any other glyph: a filtered
// sample at a glyph's edge reaches half a pixel beyond it at most, so it reads its own ink or nothing.
void expectGlyphsApartInside(const FontFile& font, const Page& page, const std::string& what) {
    ASSERT_TRUE(page.loaded()) << what;
    EXPECT_EQ(page.width(), font.pageWidth) << what;
    EXPECT_EQ(page.height(), font.pageHeight) << what;
    EXPECT_EQ(font.pages, 1) << what;
    // One cell per page pixel: -1 is unclaimed, -2 is the gap round a glyph, and a positive number
    // is the glyph whose box covers it.
    std::vector<int> owner(static_cast<std::size_t>(page.width()) * page.height(), -1);
    int index = 0;
    for (const auto& [id, c] : font.chars) {
        ++index;
        // A glyph without a box, such as a space, has only an advance and claims no pixels.
        if (c.width == 0) {
            continue;
        }
        ASSERT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.width <= page.width() && c.y + c.height <= page.height())
            << what << ": U+" << std::hex << id << " leaves the page";
        // The glyph and the gap of one pixel around it belong to it alone.
        for (int y = std::max(0, c.y - 1); y < std::min(page.height(), c.y + c.height + 1); ++y) {
            // The gap is clipped at the page's border, so a glyph may lie right against it.
            for (int x = std::max(0, c.x - 1); x < std::min(page.width(), c.x + c.width + 1); ++x) {
                int& cell = owner[static_cast<std::size_t>(y) * page.width() + x];
                const bool inside = x >= c.x && y >= c.y && x < c.x + c.width && y < c.y + c.height;
                // Two gaps may share a pixel, but a box may not fall on a gap, nor a gap on a box,
                // whichever glyph comes first. With a box over x 0 to 4 and its gap at 5, the next
                // box may start at 6 but not at 5.
                ASSERT_TRUE(cell == -1 || (!inside && cell < 0))
                    << what << ": U+" << std::hex << id << " touches another glyph at " << std::dec << x
                    << "," << y;
                if (inside) {
                    cell = index;
                } else {
                    cell = -2;
                }
            }
        }
    }
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Gaps and unclaimed cells are both negative, so this pass covers everything outside
            // the boxes and finds ink that spills over a glyph's stated size.
            if (owner[static_cast<std::size_t>(y) * page.width() + x] < 0) {
                ASSERT_TRUE(transparent(page.at(x, y)))
                    << what << ": ink outside every glyph at " << x << "," << y;
            }
        }
    }
}

// Shapes that reach far (descenders, accents, thin strokes at odd heights), a space, and Han and kana.
const std::u32string kLatin = U" !*AQgjy~0189xW\u00d7\u00e9";
// Must stay below kLatin, since it is built from it and globals in one file are initialised in
// order.
const std::u32string kLatinAndCjk = kLatin + U"\u4e2d\u6587\u65e5\u672c\u8a9e\u30fc\u3001\u3002\u9f8d\u7345";

TEST(BitmapFontBaker, EachGlyphIsDrawnAsOnAPageOfItsOwnWithTheSameMetrics) {
    struct Case {
        const char* name;
        assetgen::BitmapFontStyle style;
        std::u32string glyphs;
    };
    const std::vector<Case> cases = {
        {"bold, outlined",
         {assetgen::Typeface::SansBold, 36, assetgen::paint::hex(0xffffff), assetgen::paint::hex(0xfff0a0),
          assetgen::paint::hex(0x1a2a3a), 4.0},
         kLatin},
        {"CJK, emboldened",
         {assetgen::Typeface::Cjk, 40, assetgen::paint::hex(0xeaffb0), assetgen::paint::hex(0x52d64a),
          assetgen::paint::hex(0x0b3a12), 4.0, 1.6},
         kLatinAndCjk},
        {"small, thin edge",
         {assetgen::Typeface::Sans, 16, assetgen::paint::hex(0xffffff), assetgen::paint::hex(0xfff2c0),
          assetgen::paint::hex(0x5a0a12), 2.0},
         kLatin},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        ASSERT_TRUE(assetgen::BitmapFontBaker::bake(scratch.path(), "whole", c.style, c.glyphs)) << c.name;
        const FontFile whole = readFont(scratch.path() + "whole.fnt");
        const Page wholePage(scratch.path() + whole.pageFile);
        expectGlyphsApartInside(whole, wholePage, c.name);

        // Sums what the glyphs need, to limit the page at the end: a sum of 40000 allows a page of
        // up to 50000 pixels.
        long long cellArea = 0;
        for (char32_t code : c.glyphs) {
            const auto found = whole.chars.find(static_cast<unsigned>(code));
            ASSERT_NE(found, whole.chars.end())
                << c.name << ": U+" << std::hex << static_cast<unsigned>(code);
            // The decimal code gives each glyph a plain file name of its own; U+4E2D becomes
            // "alone20013".
            const std::string alone = "alone" + std::to_string(static_cast<unsigned>(code));
            ASSERT_TRUE(
                assetgen::BitmapFontBaker::bake(scratch.path(), alone, c.style, std::u32string(1, code)));
            const FontFile single = readFont(scratch.path() + alone + ".fnt");
            ASSERT_EQ(single.chars.size(), 1u);
            const CharLine& a = single.chars.begin()->second;
            const CharLine& b = found->second;
            // x and y are left out, because the place on the page is the one thing that may
            // differ.
            EXPECT_TRUE(a.width == b.width && a.height == b.height && a.xOffset == b.xOffset &&
                        a.yOffset == b.yOffset && a.xAdvance == b.xAdvance)
                << c.name << ": U+" << std::hex << static_cast<unsigned>(code) << " has other metrics";
            if (b.width == 0) {
                continue;
            }
            // Each glyph is charged one gap column and one gap row, as neighbours can share a gap:
            // 10 x 20 counts as 11 * 21 = 231.
            cellArea += static_cast<long long>(b.width + 1) * (b.height + 1);
            const Page singlePage(scratch.path() + single.pageFile);
            ASSERT_TRUE(singlePage.loaded());
            int differing = 0;
            for (int y = 0; y < b.height; ++y) {
                for (int x = 0; x < b.width; ++x) {
                    // Each comparison adds 0 or 1, so a bad glyph gives one failure with a count,
                    // not one per pixel.
                    differing += singlePage.at(a.x + x, a.y + y) != wholePage.at(b.x + x, b.y + y);
                }
            }
            EXPECT_EQ(differing, 0) << c.name << ": U+" << std::hex << static_cast<unsigned>(code);
        }
        // Packed tight: the page is barely more than the glyphs and their gaps need.
        EXPECT_LE(static_cast<long long>(whole.pageWidth) * whole.pageHeight, cellArea * 5 / 4) << c.name;
    }
}

// The fonts the build generated: every glyph inside its page, apart from the others.
TEST(GeneratedFonts, GlyphsLieApartInsideTheirPage) {
    int fonts = 0;
    for (const auto& item : fs::directory_iterator(std::string(REEF_TEST_ASSET_DIR) + "/fonts")) {
        if (item.path().extension() != ".fnt") {
            continue;
        }
        const FontFile font = readFont(item.path().string());
        // The page name in the .fnt file is taken relative to the folder of that file.
        const Page page((item.path().parent_path() / font.pageFile).string());
        expectGlyphsApartInside(font, page, item.path().filename().string());
        ++fonts;
    }
    // Without a lower limit, a folder with no fonts in it would pass unchecked.
    EXPECT_GE(fonts, 16);
}

}  // namespace
