/*
 * Draws the icons and posters of four sample apps and lists them as image plans. A static table
 * pairs each app's two background colours with an emblem function; the icon and poster factories
 * wrap a table row in a painter that runs later, when a picture is rendered. Both painters lay the
 * background first, then the emblem, then what goes on top, so the emblem functions only add to a
 * context that is already painted. An app without a title gets an icon but no poster.
 */
#include "SampleAppArt.h"

#include <cmath>
#include <string>

#include "Paint.h"

namespace assetgen {

namespace {

using namespace paint;

// The folder of stand-alone pictures; the web service is pointed at it.
const char* const kFolder = "screen";
// Icon and poster sizes in points (drawn at two pixels a point).
constexpr double kIconSize = 48;
constexpr double kPosterWidth = 160;
constexpr double kPosterHeight = 240;
constexpr double kPi = 3.14159265358979;

// One sample app: its picture's colours and the emblem drawn on them.
struct SampleApp {
    // Middle part of the file names: "tidepool" becomes sampleapp_tidepool_icon.png.
    const char* stem;
    unsigned top;
    unsigned bottom;
    // Draws inside a square of side `size` around (cx, cy); a new emblem has to scale every length
    // by `size`, because icons and posters pass very different values.
    void (*emblem)(cairo_t* cr, double cx, double cy, double size);
    const char* title;  // shown on the poster; none without one
};

void starfish(cairo_t* cr, double cx, double cy, double size) {
    starPath(cr, cx, cy, size * 0.5, size * 0.22, 5);
    fillVertical(cr, hex(0xffb347), hex(0xf2612a), cy - size * 0.5, cy + size * 0.5, 1.0, true);
    strokeColour(cr, hex(0x8a2d0e), size * 0.04);
    for (int dot = 0; dot < 5; ++dot) {
        // The first dot sits straight up, as y runs down, and the others follow at steps of 72
        // degrees.
        const double angle = -kPi / 2 + dot * 2 * kPi / 5;
        cairo_arc(cr, cx + std::cos(angle) * size * 0.25, cy + std::sin(angle) * size * 0.25, size * 0.035, 0,
                  2 * kPi);
        setColour(cr, hex(0xfff1c9));
        cairo_fill(cr);
    }
}

void coral(cairo_t* cr, double cx, double cy, double size) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double base = cy + size * 0.45;
    // Each row holds the branch tip and then the first curve control point, as fractions of `size`
    // from the centre.
    const double branches[5][4] = {{0, -0.45, 0, 0},
                                   {-0.3, -0.3, -0.1, -0.1},
                                   {0.3, -0.32, 0.1, -0.12},
                                   {-0.38, -0.05, -0.2, 0.1},
                                   {0.36, -0.02, 0.18, 0.12}};
    for (const auto& b : branches) {
        cairo_move_to(cr, cx, base);
        // The second control point lies 0.2 of `size` straight below the tip, so each branch ends
        // growing upwards.
        cairo_curve_to(cr, cx + b[2] * size, cy + b[3] * size, cx + b[0] * size, cy + (b[1] + 0.2) * size,
                       cx + b[0] * size, cy + b[1] * size);
    }
    strokeColour(cr, hex(0xff5f86), size * 0.12);
    // The line cap belongs to the context and outlives the stroke, so it is put back for whatever
    // is drawn next.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void jellyfish(cairo_t* cr, double cx, double cy, double size) {
    glow(cr, cx, cy - size * 0.1, size * 0.55, hex(0xd7a8ff), 0.5);
    // With y down, the sweep from pi to 2 pi passes over the top, which gives the dome; closing
    // the path draws its flat underside.
    cairo_arc(cr, cx, cy - size * 0.05, size * 0.32, kPi, 2 * kPi);
    cairo_close_path(cr);
    fillVertical(cr, hex(0xf4e1ff), hex(0xb070f0), cy - size * 0.4, cy, 0.95);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int t = 0; t < 4; ++t) {
        const double x = cx - size * 0.21 + t * size * 0.14;
        cairo_move_to(cr, x, cy);
        cairo_curve_to(cr, x - size * 0.08, cy + size * 0.15, x + size * 0.08, cy + size * 0.28, x,
                       cy + size * 0.45);
    }
    strokeColour(cr, hex(0xe6c8ff), size * 0.05, 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void shell(cairo_t* cr, double cx, double cy, double size) {
    const double r = size * 0.42;
    cairo_move_to(cr, cx, cy + r * 0.9);
    // Starting from the hinge point, the arc adds a straight side to its own start, and closing
    // the path adds the other side of the fan.
    cairo_arc(cr, cx, cy + r * 0.1, r, kPi * 1.05, kPi * 1.95);
    cairo_close_path(cr);
    fillVertical(cr, hex(0xfff4e0), hex(0xf0b98a), cy - r, cy + r, 1.0, true);
    strokeColour(cr, hex(0x9a5a2e), size * 0.035);
    for (int rib = 1; rib < 6; ++rib) {
        // Divides the fan's arc into six equal parts; rib 3 gets 1.5 pi, straight up. Centre and
        // radius match the outline, so the ribs end on its edge.
        const double angle = kPi * (1.05 + 0.9 * rib / 6.0);
        cairo_move_to(cr, cx, cy + r * 0.9);
        cairo_line_to(cr, cx + std::cos(angle) * r, cy + r * 0.1 + std::sin(angle) * r);
    }
    strokeColour(cr, hex(0xc98250), size * 0.03);
}

const SampleApp kApps[] = {
    {"tidepool", 0x2ec4d6, 0x0b5d8a, starfish, "Tide Pool"},
    {"coralcrush", 0x7ad7f0, 0x1a6fb0, coral, "Coral Crush"},
    {"deepdrift", 0x3a2a8c, 0x0a0f3a, jellyfish, nullptr},
    {"shellsort", 0xffe3a8, 0xe2a060, shell, nullptr},
};

art::Painter icon(const SampleApp& app) {
    // Captures the row by value, so the painter does not depend on the reference it was made from.
    return [app](cairo_t* cr, double w, double h) {
        roundedRectPath(cr, 1, 1, w - 2, h - 2, w * 0.22);
        fillVertical(cr, hex(app.top), hex(app.bottom), 0, h, 1.0, true);
        strokeColour(cr, hex(0xffffff), 1.5, 0.8);
        app.emblem(cr, w / 2, h / 2 + 1, w * 0.72);
        gloss(cr, 1, 1, w - 2, h - 2, w * 0.22, 0.3);
    };
}

art::Painter poster(const SampleApp& app) {
    return [app](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, hex(app.top), hex(app.bottom), 0, h);
        // The rays share the emblem's centre and come before it, so they shine from behind.
        rays(cr, w / 2, h * 0.42, h * 0.6, 12, hex(0xffffff), 0.08);
        app.emblem(cr, w / 2, h * 0.42, w * 0.7);
        TextStyle style;
        style.size = 22;
        style.outline = hex(0x06283a);
        style.outlineWidth = 3;
        text(cr, app.title, w / 2, h * 0.82, style);
    };
}

}  // namespace

std::vector<ImagePlan> sampleAppImages() {
    std::vector<ImagePlan> images;
    for (const SampleApp& app : kApps) {
        const std::string stem = std::string("sampleapp_") + app.stem;
        images.push_back({kFolder, {stem + "_icon.png", kIconSize, kIconSize, icon(app)}});
        // This check also protects poster(), which hands the title to a std::string parameter that
        // must not be built from null.
        if (app.title) {
            images.push_back({kFolder, {stem + "_poster.png", kPosterWidth, kPosterHeight, poster(app)}});
        }
    }
    return images;
}

}  // namespace assetgen
