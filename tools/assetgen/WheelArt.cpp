// The lucky wheel: twelve 30° segments, counted clockwise from the pointer at the top.
#include <cmath>
#include <cstdio>

#include "Art.h"
#include "Paint.h"

namespace assetgen::art {

using namespace paint;

namespace {

// The arcs, wedge angles and text rotations below are all in radians, as cairo expects.
constexpr double kPi = 3.14159265358979323846;

// Prize of each segment 1 … 12 (0: nothing) and the size of its coin picture.
struct Segment {
    // Above zero the segment gets a coin picture and an "x" label; zero draws the shell instead.
    int coins;
    // This is also 0 for the prizes of 50 and 10, so an empty segment has to be told by coins, not
    // by this.
    int pile;
};
// The zeros at indices 1, 4, 7 and 10 leave the prizes in pairs (2 and 3, 5 and 6, 8 and 9, 11 and
// 0). Each pair has one even and one odd index, so the fill chosen by parity in wheel() differs
// between neighbouring prizes.
const Segment kSegments[12] = {{10000, 3}, {0, 0}, {3000, 2}, {500, 1}, {0, 0}, {50, 0},
                               {50000, 3}, {0, 0}, {1000, 2}, {100, 1}, {0, 0}, {10, 0}};

// Index 0 gives -90°, index 3 gives 0° (to the right) and index 12 gives 270°, the top again, so
// segmentStart(i + 1) also closes the last segment.
double segmentStart(int index) {  // cairo radians, y down: clockwise from the top
    return -kPi / 2 + index * kPi / 6;
}

}  // namespace

Painter wheel() {
    return [](cairo_t* cr, double w, double h) {
        const double cx = w / 2;
        const double cy = h / 2;
        // The rim is stroked centred on this radius, so the margin of 2 keeps its outer half
        // inside the picture.
        const double r = std::min(w, h) / 2 - 2;
        for (int i = 0; i < 12; ++i) {
            const bool prize = kSegments[i].coins > 0;
            const unsigned fill = prize ? ((i % 2) ? 0x1fa3c4 : 0x16789a) : 0x0b3446;
            // With the centre as current point, cairo_arc adds the first straight edge itself and
            // closing the path adds the second.
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, segmentStart(i), segmentStart(i + 1));
            cairo_close_path(cr);
            fillRadial(cr, cx, cy, r * 0.2, cx, cy, r, shade(hex(fill), 0.25), shade(hex(fill), -0.15), true);
            strokeColour(cr, hex(0xf6e7b0), 1.6);

            // Middle of the segment, 15° past its start. For segment 0 it is -75°: the turn below
            // and the label's quarter turn back leave the text at -75°. For segment 6 it is 105°,
            // its cosine is negative, and the forward quarter turn gives 285°, the same slant.
            const double mid = segmentStart(i) + kPi / 12;
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, mid + kPi / 2);  // local y now points inwards along the segment
            if (prize) {
                cairo_save(cr);
                // Distances from the centre are negative y here. The picture is 30 wide, so -15
                // centres it on the segment's middle line, and it reaches inwards from 0.86 of the
                // radius.
                cairo_translate(cr, -15, -r * 0.86);
                coinPile(kSegments[i].pile)(cr, 30, 30);
                cairo_restore(cr);
                // The longest label, "x50000", takes seven bytes with its terminator.
                char label[16];
                std::snprintf(label, sizeof label, "x%d", kSegments[i].coins);
                // The amount runs along the radius, so that it stays inside its 30°.
                cairo_translate(cr, 0, -r * 0.5);
                // On the left half the text is turned round so that it never reads upside down.
                cairo_rotate(cr, std::cos(mid) < 0 ? kPi / 2 : -kPi / 2);
                TextStyle style;
                style.size = 11;
                style.top = hex(0xfff7c2);
                style.bottom = hex(0xffc247);
                style.outline = hex(0x062433);
                style.outlineWidth = 1.2;
                text(cr, label, 0, 0, style);
            } else {
                // An empty shell: nothing this time.
                cairo_save(cr);
                cairo_translate(cr, 0, -r * 0.62);
                // Flattens the half circle of radius 12 to a height of 9.6; the arc from 180° to
                // 360° bulges towards the rim.
                cairo_scale(cr, 1, 0.8);
                cairo_arc(cr, 0, 0, 12, kPi, 2 * kPi);
                cairo_close_path(cr);
                // cairo keeps the current path outside the saved state, so the flattened shape
                // survives the restore and is filled below.
                cairo_restore(cr);
                setColour(cr, hex(0xf3c6b8), 0.7);
                cairo_fill(cr);
                for (int ridge = -2; ridge <= 2; ++ridge) {
                    cairo_move_to(cr, 0, -r * 0.62);
                    // The ridge tips lie at x -10, -5, 0, 5 and 10 and rise 5, 7, 9, 7 and 5 above
                    // the base, which keeps them under the shell's curved edge.
                    cairo_line_to(cr, ridge * 5, -r * 0.62 - 9 + std::abs(ridge) * 2);
                }
                strokeColour(cr, hex(0x8a4a3a), 0.8, 0.7);
            }
            // Drops the move and turn of this segment; without it the next wedge would be built in
            // rotated coordinates.
            cairo_restore(cr);
        }
        // Drawn after the loop so that the rim covers the outer edges of all the segments.
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        strokeColour(cr, hex(0xffd56a), 3);
    };
}

Painter cornerWheel() {
    return [](cairo_t* cr, double w, double h) {
        // The menu shows this wheel turning about the screen's top-right corner, so only a quarter of it
        // is ever seen: eight broad segments, each with one big coin, read at a glance in any quarter.
        const double cx = w / 2;
        const double cy = h / 2;
        const double r = std::min(w, h) / 2 - 3;
        const unsigned fills[2] = {0xf2a516, 0x1fa3c4};
        for (int i = 0; i < 8; ++i) {
            // Steps of 45° from the right-hand side. With an even number of segments the two fills
            // still alternate where the last meets the first.
            const double from = i * kPi / 4;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, from, from + kPi / 4);
            cairo_close_path(cr);
            const Rgb fill = hex(fills[i % 2]);
            fillRadial(cr, cx, cy, r * 0.2, cx, cy, r, shade(fill, 0.3), shade(fill, -0.2), true);
            strokeColour(cr, hex(0xfff4c8), 2.2);
            const double mid = from + kPi / 8;
            coin(cr, cx + r * 0.68 * std::cos(mid), cy + r * 0.68 * std::sin(mid), r * 0.34);
        }
        // The same circle is stroked twice, wide and dark first, then narrower in gold, so the
        // dark colour shows as a thin edge on both sides.
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        strokeColour(cr, hex(0x7a4a00), 6);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        strokeColour(cr, hex(0xffd56a), 3.5);
        for (int i = 0; i < 16; ++i) {
            // Studs every 22.5°: the even ones sit on the segment borders, the odd ones at the
            // segment middles.
            const double a = i * kPi / 8;
            cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a), 2.2, 0, 2 * kPi);
            setColour(cr, hex(0xfffbe0));
            cairo_fill(cr);
        }
    };
}

Painter wheelFrame() {
    return [](cairo_t* cr, double w, double h) {
        const double cx = w / 2;
        const double cy = h / 2;
        const double r = std::min(w, h) / 2 - 4;
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        // Runs the inner circle the opposite way, so that under cairo's default winding rule the
        // two cancel and the middle stays open. In the same direction the whole disc would be
        // filled.
        cairo_arc_negative(cr, cx, cy, r - 16, 2 * kPi, 0);
        fillVertical(cr, hex(0xffd56a), hex(0xb8741a), 0, h);
        for (int i = 0; i < 24; ++i) {
            const double a = i * kPi / 12;
            // The lamps are centred in the 16-wide ring, and their width of 6.4 fits well inside
            // it.
            cairo_arc(cr, cx + (r - 8) * std::cos(a), cy + (r - 8) * std::sin(a), 3.2, 0, 2 * kPi);
            setColour(cr, hex(i % 2 ? 0xffffff : 0xfff1a0));
            cairo_fill(cr);
        }
    };
}

Painter wheelPointer() {
    return [](cairo_t* cr, double w, double h) {
        // The corners are fractions of the picture's size, with the tip at the bottom centre.
        cairo_move_to(cr, w * 0.15, h * 0.1);
        cairo_line_to(cr, w * 0.85, h * 0.1);
        cairo_line_to(cr, w * 0.5, h * 0.95);
        cairo_close_path(cr);
        fillVertical(cr, hex(0xff6b6b), hex(0xb3122f), 0, h, 1.0, true);
        strokeColour(cr, hex(0xffffff), 2);
        cairo_arc(cr, w * 0.5, h * 0.28, w * 0.14, 0, 2 * kPi);
        setColour(cr, hex(0xffffff), 0.9);
        cairo_fill(cr);
    };
}

Painter wheelSegmentLight() {
    return [](cairo_t* cr, double w, double h) {
        const double cx = w / 2;
        const double cy = h / 2;
        // Has to match the radius in wheel(), so that at equal picture size this wedge covers
        // segment 0 exactly.
        const double r = std::min(w, h) / 2 - 2;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, segmentStart(0), segmentStart(1));
        cairo_close_path(cr);
        // Transparent up to a fifth of the radius, then rising to 0.55 opacity at the rim, so the
        // segment's picture shows through.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.8, 0.55);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the pattern; this releases the one from the
        // create call.
        cairo_pattern_destroy(p);
    };
}

Painter wheelHub(bool running) {
    // The flag is captured by value because the painter is called after wheelHub has returned.
    return [running](cairo_t* cr, double w, double h) {
        if (running) {
            // Painted first, so the glow lies behind the button.
            glow(cr, w / 2, h / 2, std::min(w, h) / 2, hex(0xfff1a0), 0.9);
        }
        cairo_save(cr);
        // An offset of a tenth on each side centres the button, 0.8 of the size, in a square
        // picture.
        cairo_translate(cr, w * 0.1, h * 0.1);
        roundButton(cr, std::min(w, h) * 0.8, hex(running ? 0xffc247 : 0xf2a516), running);
        cairo_restore(cr);
        icon(cr, Icon::Play, w / 2 + 2, h / 2, std::min(w, h) * 0.38);
    };
}

}  // namespace assetgen::art
