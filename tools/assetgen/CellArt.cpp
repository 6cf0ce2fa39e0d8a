// Cells, their burst strips, flying stars and the coin strip.
#include <cmath>

#include "Art.h"
#include "Paint.h"

namespace assetgen::art {

using namespace paint;

namespace {

// The functions here that return a Painter hand back a closure holding its parameters by value;
// nothing is drawn until that closure is called with a cairo context and a size. A colour index
// ties the cell art together: it picks the name and base hue from one table and the emblem from a
// switch, so both must keep the same order. Two of the painters draw whole animations, cutting the
// width into equal cells with one step in each. Most measures are fractions of the size passed in,
// but the gem's insets, corner radii and line widths are fixed amounts.
constexpr double kPi = 3.14159265358979323846;

struct Jewel {
    const char* name;
    unsigned colour;
};

// Hues spread round the wheel and apart in lightness, so that the colours stay distinct for most
// colour-blind players; the emblems carry the difference for everyone else.
const Jewel kJewels[kColourCount] = {
    {"yellow", 0xffc21a}, {"red", 0xf0303f}, {"green", 0x22c45e}, {"blue", 0x2f7dff}, {"pink", 0xd64be0},
};

// Only builds the path, so the caller must fill or stroke it. Any index outside 0 to 3 gets the
// diamond; a sixth colour would therefore share pink's emblem until it had its own case.
void emblemPath(cairo_t* cr, int colour, double cx, double cy, double s) {
    switch (colour) {
        case 0:
            starPath(cr, cx, cy, s * 0.5, s * 0.22, 5);
            break;
        case 1:
            heartPath(cr, cx, cy + s * 0.04, s * 0.95);
            break;
        case 2:
            trianglePath(cr, cx, cy + s * 0.04, s * 0.92);
            break;
        case 3:
            dropPath(cr, cx, cy + s * 0.02, s * 0.92);
            break;
        default:
            diamondPath(cr, cx, cy, s * 0.78, s * 0.95);
            break;
    }
}

}  // namespace

// The index is not checked and must lie in 0 to kColourCount - 1. The catalog builds file and
// frame names from the result: colour 0 gives "yellow.png", "yellow_on.png" and "yellow_star.png",
// so changing a name renames the assets.
const char* colourName(int colour) {
    return kJewels[colour].name;
}

Painter gem(int colour, bool selected) {
    return [colour, selected](cairo_t* cr, double w, double h) {
        const Rgb base = hex(kJewels[colour].colour);
        // Only the stone is lightened by selection; the emblem below is shaded from base and keeps
        // its hues in both states.
        const Rgb body = selected ? shade(base, 0.22) : base;
        const double m = 1.2;
        if (selected) {
            roundedRectPath(cr, 0.3, 0.3, w - 0.6, h - 0.6, 8);
            setColour(cr, hex(0xffffff), 0.95);
            cairo_fill(cr);
        }
        // Bevelled jewel: dark rim, lighter table, glossy top.
        roundedRectPath(cr, m, m, w - 2 * m, h - 2 * m, 7);
        fillVertical(cr, shade(body, -0.15), shade(body, -0.55), m, h - m);
        roundedRectPath(cr, m + 2.6, m + 2.6, w - 2 * m - 5.2, h - 2 * m - 5.2, 5);
        fillRadial(cr, w * 0.38, h * 0.3, 1, w * 0.5, h * 0.5, w * 0.62, shade(body, 0.45),
                   shade(body, -0.2));
        // Facet edges from the table's corners to the rim make it read as a cut stone.
        const double in = m + 4.2;
        const double corners[4][4] = {
            {m, m, in, in}, {w - m, m, w - in, in}, {m, h - m, in, h - in}, {w - m, h - m, w - in, h - in}};
        // The facet lines start at the square corners, which lie outside the rounded outline, so
        // they are clipped to it. The restore must come before the selection ring, whose stroke
        // reaches past that outline.
        cairo_save(cr);
        roundedRectPath(cr, m, m, w - 2 * m, h - 2 * m, 7);
        cairo_clip(cr);
        for (const auto& c : corners) {
            cairo_move_to(cr, c[0], c[1]);
            cairo_line_to(cr, c[2], c[3]);
        }
        strokeColour(cr, shade(body, 0.55), 0.6, 0.55);
        cairo_restore(cr);
        gloss(cr, m + 3, m + 2.5, w - 2 * m - 6, h - 2 * m - 6, 5, selected ? 0.6 : 0.45);
        // The emblem, engraved: a dark cut under a light face.
        emblemPath(cr, colour, w / 2, h / 2 + 1.0, w * 0.5);
        setColour(cr, shade(base, -0.6), 0.55);
        cairo_fill(cr);
        // cairo_fill cleared the path, so the emblem is built again, 0.7 higher, which leaves a
        // sliver of the dark cut showing beneath it.
        emblemPath(cr, colour, w / 2, h / 2 + 0.3, w * 0.5);
        setColour(cr, shade(base, 0.75), selected ? 1.0 : 0.9);
        cairo_fill_preserve(cr);
        strokeColour(cr, shade(base, -0.45), 0.7, 0.8);
        if (selected) {
            // A lifted cell and a chosen colour must read at a glance, on the board and on the colour
            // tool's small buttons alike: a bold gold ring round the stone, and a bigger sparkle.
            roundedRectPath(cr, 1.4, 1.4, w - 2.8, h - 2.8, 7);
            // At 3.2 wide under a gold line of 2.0 on the same path, the brown shows 0.6 on either
            // side of the gold.
            strokeColour(cr, hex(0x7a4a00), 3.2, 0.9);
            roundedRectPath(cr, 1.4, 1.4, w - 2.8, h - 2.8, 7);
            strokeColour(cr, hex(0xffd640), 2.0);
            starPath(cr, w * 0.78, h * 0.22, 6.5, 1.5, 4);
            setColour(cr, hex(0xffffff));
            cairo_fill(cr);
        }
    };
}

Painter colourStar(int colour) {
    return [colour](cairo_t* cr, double w, double h) {
        const Rgb base = hex(kJewels[colour].colour);
        glow(cr, w / 2, h / 2, w / 2, shade(base, 0.4), 0.7);
        starPath(cr, w / 2, h / 2, w * 0.42, w * 0.18, 5);
        fillVertical(cr, shade(base, 0.6), base, 0, h, 1.0, true);
        strokeColour(cr, hex(0xffffff), 0.8, 0.9);
    };
}

Painter popStrip(int colour) {
    return [colour](cairo_t* cr, double w, double h) {
        const Rgb base = hex(kJewels[colour].colour);
        const double cell = w / 4;
        for (int f = 0; f < 4; ++f) {
            // Runs 0.25, 0.5, 0.75, 1, so the first cell already shows a burst under way and the
            // last still has a ring at half opacity.
            const double t = (f + 1) / 4.0;
            const double cx = f * cell + cell / 2;
            const double cy = h / 2;
            cairo_save(cr);
            // In the last step the shards sit 0.46 of a cell from its centre, so their tips could
            // spill into the next step without this clip.
            cairo_rectangle(cr, f * cell, 0, cell, h);
            cairo_clip(cr);
            glow(cr, cx, cy, cell * (0.42 + 0.08 * t), shade(base, 0.7), 1.0 - t * 0.6);
            cairo_arc(cr, cx, cy, cell * (0.26 + 0.2 * t), 0, 2 * kPi);
            strokeColour(cr, shade(base, 0.8), 3.2 * (1.2 - t), 1 - t * 0.5);
            for (int s = 0; s < 7; ++s) {
                // Seven shards evenly spaced, with the whole fan turned 0.4 radians further for
                // each colour index.
                const double a = s * 2 * kPi / 7 + colour * 0.4;
                const double d = cell * (0.2 + 0.26 * t);
                cairo_save(cr);
                cairo_translate(cr, cx + d * std::cos(a), cy + d * std::sin(a));
                // Turning after the translation spins each shard about its own centre, 2t radians
                // beyond its direction of flight.
                cairo_rotate(cr, a + t * 2);
                const double size = cell * 0.16 * (1.1 - t * 0.6);
                diamondPath(cr, 0, 0, size, size * 1.5);
                setColour(cr, (s % 2) ? shade(base, 0.4) : base, 1 - t * 0.4);
                cairo_fill_preserve(cr);
                strokeColour(cr, hex(0xffffff), 0.6, 0.8 * (1 - t));
                cairo_restore(cr);
            }
            cairo_restore(cr);
        }
    };
}

Painter coinStrip() {
    return [](cairo_t* cr, double w, double h) {
        const int frames = 12;
        const double cell = w / frames;
        for (int f = 0; f < frames; ++f) {
            // Half a turn over 12 steps: full width at step 0, edge-on at step 6, about 0.97 at
            // step 11. Step 12 would equal step 0, so the strip loops without a repeated picture;
            // fabs keeps the width positive past the edge-on step.
            const double squash = std::fabs(std::cos(f * kPi / frames));
            coin(cr, f * cell + cell / 2, h / 2, std::min(cell, h) * 0.92, squash);
        }
    };
}

Painter particleDot(unsigned colour) {
    return [colour](cairo_t* cr, double w, double h) { glow(cr, w / 2, h / 2, w / 2, hex(colour), 1.0); };
}

Painter particleBubble() {
    return [](cairo_t* cr, double w, double h) { bubble(cr, w / 2, h / 2, std::min(w, h), 1.0); };
}

Painter particleFlame() {
    return [](cairo_t* cr, double w, double h) {
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.75, 0.25, 0.8);
        // The outer stop has zero alpha, and cairo extends it past the radius, so the corners stay
        // transparent although cairo_paint covers the whole area.
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.3, 0.05, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so this releases only the one made
        // here; leaving it out would leak a pattern on each call.
        cairo_pattern_destroy(p);
    };
}

Painter particleStar() {
    return [](cairo_t* cr, double w, double h) {
        glow(cr, w / 2, h / 2, w / 2, hex(0xfff1a0), 0.6);
        starPath(cr, w / 2, h / 2, w * 0.48, w * 0.12, 4);
        setColour(cr, hex(0xffffff));
        cairo_fill(cr);
    };
}

}  // namespace assetgen::art
