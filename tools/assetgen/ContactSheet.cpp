/*
 * Draws one tall PNG page in two passes over the same groups. The first gathers borrowed pointers
 * to the catalog's frames and adds up the page height; the second walks the groups with a running
 * y, painting each frame on a canvas of its own and copying it, shrunk if needed, into a tile.
 * Font pages are read back from disk and shown below as clipped strips. Both passes must advance y
 * by the same amounts, because the page is sized before anything is drawn on it.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "Canvas.h"
#include "Paint.h"

namespace assetgen {

namespace {

constexpr double kTile = 132;     // tile side in page pixels
constexpr double kPicture = 104;  // largest side of a picture inside its tile
constexpr int kColumns = 12;
constexpr double kHeading = 26;

// The frames point into the catalog passed to write(), so a group must not outlive it.
struct Group {
    std::string title;
    std::vector<const FrameArt*> frames;
};

void drawChecker(cairo_t* cr, double x, double y, double w, double h) {
    // Dark water behind the art, with a faint check so transparent parts show as such.
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source_rgb(cr, 0.05, 0.16, 0.24);
    cairo_fill(cr);
    for (double cy = 0; cy < h; cy += 8) {
        // Odd rows start 8 pixels in, which staggers the squares. The min() calls trim squares at
        // the edges: in the 124 by 110 area of a tile the last row is 6 high.
        for (double cx = (static_cast<int>(cy / 8) % 2) * 8; cx < w; cx += 16) {
            cairo_rectangle(cr, x + cx, y + cy, std::min(8.0, w - cx), std::min(8.0, h - cy));
        }
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.04);
    cairo_fill(cr);
}

}  // namespace

bool ContactSheet::write(const std::string& path, const Catalog& catalog,
                         const std::vector<std::string>& fontPages) {
    std::vector<Group> groups;
    for (const SheetPlan& sheet : catalog.sheets) {
        Group group{sheet.folder + "/" + sheet.plistName, {}};
        for (const FrameArt& art : sheet.frames) {
            group.frames.push_back(&art);
        }
        groups.push_back(std::move(group));
    }
    Group images{"images", {}};
    for (const ImagePlan& plan : catalog.images) {
        images.frames.push_back(&plan.art);
    }
    groups.push_back(std::move(images));

    double height = 0;
    for (const Group& g : groups) {
        // Integer division rounds the row count up: 13 frames give (13 + 11) / 12 = 2 rows, so 26
        // + 264 + 8 = 298 pixels. An empty group takes only its heading and the gap.
        height += kHeading + kTile * ((g.frames.size() + kColumns - 1) / kColumns) + 8;
    }
    constexpr double kFontStrip = 96;  // page pixels of each font page shown, plus its name
    height += kHeading + fontPages.size() * (kFontStrip + 18);
    Canvas page(kColumns * kTile, height, 1.0);
    cairo_t* cr = page.context();
    cairo_set_source_rgb(cr, 0.02, 0.07, 0.12);
    cairo_paint(cr);

    paint::TextStyle heading;
    heading.size = 15;
    heading.top = paint::hex(0xfff1a0);
    heading.bottom = heading.top;
    paint::TextStyle label;
    label.typeface = Typeface::Sans;
    label.size = 9.5;
    label.top = paint::hex(0xe0f4ff);
    label.bottom = label.top;

    double y = 0;
    for (const Group& g : groups) {
        paint::text(cr, g.title, 8, y + kHeading / 2, heading, paint::TextAlign::Left);
        y += kHeading;
        for (std::size_t i = 0; i < g.frames.size(); ++i) {
            const FrameArt& art = *g.frames[i];
            const double tx = (i % kColumns) * kTile;
            const double ty = y + (i / kColumns) * kTile;
            drawChecker(cr, tx + 4, ty + 2, kTile - 8, kTile - 22);
            // Draw at the "-hd" scale, then show it shrunk into the tile.
            Canvas picture(art.width, art.height);
            art.paint(picture.context(), art.width, art.height);
            // Both limits come to 104 pixels. A 208 by 104 picture gets scale 0.5, while a smaller
            // one keeps its size because the scale is capped at 1.
            const double fit =
                std::min(kPicture / picture.pixelWidth(), (kTile - 28) / picture.pixelHeight());
            const double scale = std::min(fit, 1.0);
            const double px = tx + (kTile - picture.pixelWidth() * scale) / 2;
            const double py = ty + 4 + (kTile - 26 - picture.pixelHeight() * scale) / 2;
            cairo_surface_t* surface = cairo_get_target(picture.context());
            cairo_save(cr);
            cairo_translate(cr, px, py);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            std::string name = art.name;
            // For ASCII names, the first pass swaps four characters for the three-byte ellipsis;
            // later passes remove that ellipsis and one more character. The name thus loses a byte
            // each time, and the loop ends at four bytes at the latest.
            while (paint::textWidth(cr, name, label) > kTile - 6 && name.size() > 4) {
                name = name.substr(0, name.size() - 4) + "…";
            }
            paint::text(cr, name, tx + kTile / 2, ty + kTile - 11, label);
        }
        y += kTile * ((g.frames.size() + kColumns - 1) / kColumns) + 8;
    }
    paint::text(cr, "fonts", 8, y + kHeading / 2, heading, paint::TextAlign::Left);
    y += kHeading;
    for (const std::string& fontPage : fontPages) {
        paint::text(cr, std::filesystem::path(fontPage).filename().string(), 8, y + 8, label,
                    paint::TextAlign::Left);
        y += 18;
        drawChecker(cr, 4, y, kColumns * kTile - 8, kFontStrip);
        // A failed load still returns a surface, one carrying an error status, so it is destroyed
        // on both paths and the strip stays empty.
        cairo_surface_t* glyphs = cairo_image_surface_create_from_png(fontPage.c_str());
        if (cairo_surface_status(glyphs) == CAIRO_STATUS_SUCCESS) {
            cairo_save(cr);
            cairo_rectangle(cr, 4, y, kColumns * kTile - 8, kFontStrip);
            cairo_clip(cr);
            cairo_set_source_surface(cr, glyphs, 8, y);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(glyphs);
        y += kFontStrip;
    }
    return page.writePng(path);
}

}  // namespace assetgen
