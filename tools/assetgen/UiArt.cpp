// Buttons, icons, panels, plates, tools, stars and the small pieces of the dialogs.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Paint.h"

namespace assetgen::art {

using namespace paint;

namespace {

// Draws the game's interface pieces as cairo vector shapes. Apart from the icon routine, which
// draws at once, the public functions return a Painter: a closure that holds its arguments by
// value and is later called with a cairo context and the width and height to fill. Shapes are
// built back to front, since later fills cover earlier ones, and mostly scale with the box or its
// smaller side. Painters also call one another with a smaller box or a shifted origin, as the
// praise ribbon does with the title plate and the gold star.
constexpr double kPi = 3.14159265358979323846;
const Rgb kWhite = {1, 1, 1};
// The dark colour for details laid over white icon shapes, such as the gear's hub and the
// envelope's flap.
const Rgb kInk = hex(0x0b3140);

// Adds a segment to the current path without stroking it, so a caller can gather several and
// stroke them once with its own width and colour. The move starts a new subpath, so two calls in a
// row are not joined to each other.
void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// Fills the outline with whatever colour is set. The box at the back spans 0.45 s to 0.25 s left
// of cx, and from there the cone widens until it is 0.8 s tall at cx, so sound waves belong to the
// right of that edge.
void speaker(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.15);
    cairo_line_to(cr, cx - s * 0.25, cy - s * 0.15);
    cairo_line_to(cr, cx, cy - s * 0.4);
    cairo_line_to(cr, cx, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.15);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.15);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void note(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx - s * 0.22, cy + s * 0.28, s * 0.14, 0, 2 * kPi);
    // Filling clears the path. Without it the next cairo_arc would draw a connecting line from the
    // first note head to the second.
    cairo_fill(cr);
    cairo_arc(cr, cx + s * 0.24, cy + s * 0.2, s * 0.14, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.09);
    // Each stem runs just inside the right edge of its head: the first head ends at -0.22 + 0.14 =
    // -0.08 s and its stem stands at -0.09 s; the second ends at 0.38 s with its stem at 0.37 s.
    // Moving a head means moving its stem and the beam too.
    line(cr, cx - s * 0.09, cy + s * 0.28, cx - s * 0.09, cy - s * 0.35);
    line(cr, cx + s * 0.37, cy + s * 0.2, cx + s * 0.37, cy - s * 0.43);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - s * 0.13, cy - s * 0.35);
    cairo_line_to(cr, cx + s * 0.41, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.41, cy - s * 0.28);
    cairo_line_to(cr, cx - s * 0.13, cy - s * 0.18);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Strikes out the icon already drawn, so it has to come last. It puts the colour back to white but
// leaves its line width and round cap set; the cairo_restore at the end of icon undoes those.
void slash(cairo_t* cr, double cx, double cy, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.22);
    setColour(cr, hex(0xd62839));
    line(cr, cx - s * 0.4, cy - s * 0.4, cx + s * 0.4, cy + s * 0.4);
    cairo_stroke(cr);
    setColour(cr, kWhite);
}

// Two overlapping rounded boxes in the current colour: the finger reaches from 0.45 s above cy to
// 0.15 s below it, and the hand starts 0.05 s above cy, so the 0.2 s they share hides the joint.
void finger(cairo_t* cr, double cx, double cy, double s) {
    roundedRectPath(cr, cx - s * 0.12, cy - s * 0.45, s * 0.24, s * 0.6, s * 0.12);
    cairo_fill(cr);
    roundedRectPath(cr, cx - s * 0.28, cy - s * 0.05, s * 0.56, s * 0.5, s * 0.16);
    cairo_fill(cr);
}

}  // namespace

// Draws a symbol centred on (cx, cy), with offsets given as fractions of s, so s is roughly the
// symbol's full size. Nothing is clipped to that square. The caller's colour, line width, cap and
// join come back at the end, but cairo does not save the path, so a new case must fill or stroke
// its own before it breaks.
void icon(cairo_t* cr, Icon which, double cx, double cy, double s) {
    cairo_save(cr);
    setColour(cr, kWhite);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (which) {
        case Icon::None:
            break;
        case Icon::Pause:
            roundedRectPath(cr, cx - s * 0.3, cy - s * 0.35, s * 0.2, s * 0.7, s * 0.05);
            roundedRectPath(cr, cx + s * 0.1, cy - s * 0.35, s * 0.2, s * 0.7, s * 0.05);
            cairo_fill(cr);
            break;
        case Icon::Close:
            cairo_set_line_width(cr, s * 0.18);
            line(cr, cx - s * 0.3, cy - s * 0.3, cx + s * 0.3, cy + s * 0.3);
            line(cr, cx + s * 0.3, cy - s * 0.3, cx - s * 0.3, cy + s * 0.3);
            cairo_stroke(cr);
            break;
        case Icon::Sound:
        case Icon::SoundOff:
            speaker(cr, cx - s * 0.05, cy, s);
            cairo_set_line_width(cr, s * 0.08);
            // The waves span 0.8 radians, about 46 degrees, above and below the horizontal. Each
            // is stroked by itself, since an arc added to an open path would be joined to the one
            // before by a straight line.
            cairo_arc(cr, cx, cy, s * 0.2, -0.8, 0.8);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy, s * 0.36, -0.8, 0.8);
            cairo_stroke(cr);
            if (which == Icon::SoundOff) {
                slash(cr, cx, cy, s);
            }
            break;
        case Icon::Music:
        case Icon::MusicOff:
            note(cr, cx, cy, s);
            if (which == Icon::MusicOff) {
                slash(cr, cx, cy, s);
            }
            break;
        case Icon::Help: {
            TextStyle style;
            style.size = s * 0.95;
            text(cr, "?", cx, cy, style);
            break;
        }
        case Icon::Star:
            starPath(cr, cx, cy + s * 0.03, s * 0.48, s * 0.2, 5);
            cairo_fill(cr);
            break;
        case Icon::Heart:
            heartPath(cr, cx, cy + s * 0.03, s * 0.95);
            setColour(cr, hex(0xff5a78));
            // The path is kept so that the same outline can take the white rim.
            cairo_fill_preserve(cr);
            strokeColour(cr, kWhite, s * 0.07);
            break;
        case Icon::Gear:
            // Eight points with radii as close as 0.46 s and 0.34 s read as teeth. The hub is no
            // hole but a dark disc painted over the white, so it looks the same on any button
            // colour except for the little that its 0.8 opacity lets through.
            starPath(cr, cx, cy, s * 0.46, s * 0.34, 8);
            cairo_fill(cr);
            cairo_arc(cr, cx, cy, s * 0.15, 0, 2 * kPi);
            setColour(cr, kInk, 0.8);
            cairo_fill(cr);
            break;
        case Icon::Mail:
            cairo_set_line_width(cr, s * 0.08);
            roundedRectPath(cr, cx - s * 0.4, cy - s * 0.27, s * 0.8, s * 0.54, s * 0.06);
            cairo_fill(cr);
            setColour(cr, kInk, 0.7);
            cairo_move_to(cr, cx - s * 0.36, cy - s * 0.22);
            cairo_line_to(cr, cx, cy + s * 0.06);
            cairo_line_to(cr, cx + s * 0.36, cy - s * 0.22);
            cairo_stroke(cr);
            break;
        case Icon::Home:
            cairo_move_to(cr, cx, cy - s * 0.42);
            cairo_line_to(cr, cx + s * 0.45, cy - s * 0.02);
            cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
            cairo_line_to(cr, cx + s * 0.3, cy + s * 0.38);
            cairo_line_to(cr, cx + s * 0.08, cy + s * 0.38);
            cairo_line_to(cr, cx + s * 0.08, cy + s * 0.12);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.12);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.3, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.3, cy - s * 0.02);
            cairo_line_to(cr, cx - s * 0.45, cy - s * 0.02);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::Play:
        case Icon::Resume:
            // The triangle runs from -0.22 s to 0.38 s and looks shifted to the right, but its
            // centre of mass is at (-0.22 - 0.22 + 0.38) / 3 = -0.02 s, which makes it look
            // centred in a round button. The bar for Resume ends at -0.3 s, leaving a gap of 0.08
            // s.
            cairo_move_to(cr, cx - s * 0.22, cy - s * 0.36);
            cairo_line_to(cr, cx + s * 0.38, cy);
            cairo_line_to(cr, cx - s * 0.22, cy + s * 0.36);
            cairo_close_path(cr);
            cairo_fill(cr);
            if (which == Icon::Resume) {
                roundedRectPath(cr, cx - s * 0.42, cy - s * 0.34, s * 0.12, s * 0.68, s * 0.04);
                cairo_fill(cr);
            }
            break;
        case Icon::Restart:
            cairo_set_line_width(cr, s * 0.14);
            // Angles grow clockwise on screen because y points down. The arc sweeps 1.8 pi, or 324
            // degrees, and leaves 36 degrees open at the top; the arrowhead below covers the arc's
            // starting end, so both must move together.
            cairo_arc(cr, cx, cy, s * 0.3, -kPi * 0.35, kPi * 1.45);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + s * 0.12, cy - s * 0.48);
            cairo_line_to(cr, cx + s * 0.38, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.08, cy - s * 0.12);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::Next:
            cairo_set_line_width(cr, s * 0.16);
            // The shaft goes 0.1 s past the base of the head, which starts at 0.05 s, so its round
            // end is hidden inside the triangle.
            line(cr, cx - s * 0.35, cy, cx + s * 0.15, cy);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + s * 0.05, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.42, cy);
            cairo_line_to(cr, cx + s * 0.05, cy + s * 0.3);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Icon::OneTap:
        case Icon::TwoTaps:
            finger(cr, cx + s * 0.05, cy + s * 0.05, s);
            cairo_set_line_width(cr, s * 0.06);
            // The upper half of a circle around the fingertip, which lies at cy - 0.4 s. For two
            // taps the outer ripple rises to 0.65 s above cy, beyond half of s, so a caller needs
            // some spare room above the icon.
            cairo_arc(cr, cx + s * 0.05, cy - s * 0.35, s * 0.18, kPi, 2 * kPi);
            cairo_stroke(cr);
            if (which == Icon::TwoTaps) {
                cairo_arc(cr, cx + s * 0.05, cy - s * 0.35, s * 0.3, kPi * 1.05, kPi * 1.95);
                cairo_stroke(cr);
            }
            break;
        case Icon::Trophy:
            // One closed outline: down the right side, across the foot and up the left side with
            // the same offsets mirrored and in reverse order. A change on one side needs its twin
            // on the other.
            cairo_move_to(cr, cx - s * 0.3, cy - s * 0.38);
            cairo_line_to(cr, cx + s * 0.3, cy - s * 0.38);
            cairo_curve_to(cr, cx + s * 0.3, cy, cx + s * 0.1, cy + s * 0.08, cx + s * 0.06, cy + s * 0.12);
            cairo_line_to(cr, cx + s * 0.06, cy + s * 0.26);
            cairo_line_to(cr, cx + s * 0.22, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.22, cy + s * 0.38);
            cairo_line_to(cr, cx - s * 0.06, cy + s * 0.26);
            cairo_line_to(cr, cx - s * 0.06, cy + s * 0.12);
            cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.08, cx - s * 0.3, cy, cx - s * 0.3, cy - s * 0.38);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_line_width(cr, s * 0.07);
            // The two handles are outward half circles centred on the ends of the rim. They are
            // stroked one by one so that no line joins them across the cup.
            cairo_arc(cr, cx - s * 0.3, cy - s * 0.2, s * 0.13, kPi * 0.5, kPi * 1.5);
            cairo_stroke(cr);
            cairo_arc(cr, cx + s * 0.3, cy - s * 0.2, s * 0.13, -kPi * 0.5, kPi * 0.5);
            cairo_stroke(cr);
            break;
        case Icon::Cart:
            cairo_set_line_width(cr, s * 0.09);
            // A single open stroke: handle, sloping front, floor, back and then the rim, which
            // ends at -0.26 s, where it meets the sloping front at about -0.27 s.
            cairo_move_to(cr, cx - s * 0.45, cy - s * 0.3);
            cairo_line_to(cr, cx - s * 0.3, cy - s * 0.3);
            cairo_line_to(cr, cx - s * 0.18, cy + s * 0.15);
            cairo_line_to(cr, cx + s * 0.32, cy + s * 0.15);
            cairo_line_to(cr, cx + s * 0.42, cy - s * 0.18);
            cairo_line_to(cr, cx - s * 0.26, cy - s * 0.18);
            cairo_stroke(cr);
            cairo_arc(cr, cx - s * 0.12, cy + s * 0.32, s * 0.08, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_arc(cr, cx + s * 0.26, cy + s * 0.32, s * 0.08, 0, 2 * kPi);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

// The button is the largest square that fits, centred in the box: in 100 by 80 it is 80 wide and
// starts at x = 10. The icon is then 44.8 in size and centred at 40, or 1.6 lower while pressed,
// so that it sinks with the button.
Painter roundIconButton(unsigned colour, Icon which, bool pressed) {
    return [colour, which, pressed](cairo_t* cr, double w, double h) {
        const double size = std::min(w, h);
        cairo_save(cr);
        cairo_translate(cr, (w - size) / 2, (h - size) / 2);
        roundButton(cr, size, hex(colour), pressed);
        icon(cr, which, size / 2, size / 2 + (pressed ? size * 0.02 : 0), size * 0.56);
        cairo_restore(cr);
    };
}

Painter pillButton(unsigned colour, bool pressed, Icon leading) {
    return [colour, pressed, leading](cairo_t* cr, double w, double h) {
        // The paint:: prefix picks the drawing helper instead of this factory of the same name.
        paint::pillButton(cr, w, h, hex(colour), pressed);
        if (leading != Icon::None) {
            // The icon is placed from the right end and sized by the height, so widening the pill
            // does not stretch or shift it relative to that end: at 200 by 60 it is 30 in size,
            // centred at x = 167, y = 28.2. Any label has to leave that end free.
            icon(cr, leading, w - h * 0.55, h * 0.47, h * 0.5);
        }
    };
}

Painter bigBubbleButton(unsigned colour, Icon which) {
    return [colour, which](cairo_t* cr, double w, double h) {
        const double size = std::min(w, h);
        const double c = size / 2;
        // The glow reaches the edges of the square and is painted first; the button then covers
        // the middle 80 percent, leaving a halo a tenth of the size wide. At 100 the button spans
        // 10 to 90.
        glow(cr, c, c, c, shade(hex(colour), 0.4), 0.5);
        cairo_save(cr);
        cairo_translate(cr, size * 0.1, size * 0.1);
        roundButton(cr, size * 0.8, hex(colour), false);
        cairo_restore(cr);
        icon(cr, which, c, c, size * 0.42);
    };
}

// The frame, wave and pearls use fixed insets while the bubbles sit at fractions of the box, so a
// panel may have any size comfortably larger than the insets. The lower insets are 3 deeper than
// the upper ones: the inner frame starts at 9 but ends at h - 12, and the pearls follow with 12
// and h - 15.
Painter panel(unsigned fill, unsigned rim) {
    return [fill, rim](cairo_t* cr, double w, double h) {
        plate(cr, 0, 0, w, h, 16, hex(fill), hex(rim), 3.5);
        // A faint inner frame, a swell line, rising bubbles and corner pearls: the reef look.
        roundedRectPath(cr, 9, 9, w - 18, h - 21, 10);
        strokeColour(cr, hex(0xbff3ff), 1.2, 0.35);
        cairo_move_to(cr, 14, 22);
        // Samples the sine every 4 units; one wave is 2 pi * 11, about 69 units long, and 2.2 high
        // either way. The last point can fall up to 4 short of w - 14 when the width does not
        // divide evenly.
        for (double x = 14; x <= w - 14; x += 4) {
            cairo_line_to(cr, x, 22 + 2.2 * std::sin(x / 11));
        }
        strokeColour(cr, hex(0xd8fbff), 1.0, 0.25);
        // Each row holds a centre as fractions of the width and height, then a third of the size
        // passed to bubble, so the first one is drawn at size 15 whatever the panel measures.
        const double bubbles[5][3] = {
            {0.86, 0.82, 5}, {0.9, 0.7, 3.5}, {0.82, 0.62, 2.5}, {0.12, 0.8, 3}, {0.16, 0.72, 2}};
        for (const auto& b : bubbles) {
            bubble(cr, w * b[0], h * b[1], b[2] * 3, 0.5);
        }
        // The low bit of i picks left or right and the high bit top or bottom: 0 is the upper
        // left, 1 the upper right, 2 the lower left and 3 the lower right.
        for (int i = 0; i < 4; ++i) {
            const double x = (i % 2) ? w - 12 : 12;
            const double y = (i / 2) ? h - 15 : 12;
            cairo_arc(cr, x, y, 2.6, 0, 2 * kPi);
            setColour(cr, hex(0xeafcff), 0.8);
            cairo_fill(cr);
        }
    };
}

Painter titlePlate(unsigned fill) {
    return [fill](cairo_t* cr, double w, double h) {
        // A ribbon: two folded tails behind a rounded plate.
        const Rgb base = hex(fill);
        // The sign in dir mirrors one set of offsets, so both tails always match. A tail reaches
        // 28 in from the edge while the plate starts at 14, so it must be drawn before the plate,
        // which hides its inner half. The tails end at 0.95 h and the plate at 0.85 h, which lets
        // them show below it.
        for (int side = 0; side < 2; ++side) {
            const double x = side ? w - 4 : 4;
            const double dir = side ? -1 : 1;
            cairo_move_to(cr, x, h * 0.3);
            cairo_line_to(cr, x + dir * 24, h * 0.3);
            cairo_line_to(cr, x + dir * 24, h * 0.95);
            cairo_line_to(cr, x, h * 0.95);
            cairo_line_to(cr, x + dir * 9, h * 0.62);
            cairo_close_path(cr);
            fillVertical(cr, shade(base, -0.1), shade(base, -0.45), h * 0.3, h * 0.95, 1.0, true);
            strokeColour(cr, hex(0xfff6d8), 1.2, 0.8);
        }
        plate(cr, 14, 0, w - 28, h * 0.85, h * 0.35, base, hex(0xfff6d8), 2.5);
        for (int side = 0; side < 2; ++side) {
            // The plate is 0.85 h tall, so 0.42 h is its middle rather than that of the whole box;
            // text set on this plate needs the same height.
            starPath(cr, side ? w - 26 : 26, h * 0.42, 4, 1.6, 5);
            setColour(cr, hex(0xfff6d8), 0.9);
            cairo_fill(cr);
        }
    };
}

Painter numberPlate() {
    return [](cairo_t* cr, double w, double h) {
        // The inset of 1 keeps the 1.4 wide rim, half of which falls outside the path, within the
        // box. The radius is half of the remaining height h - 2, so the ends are full half
        // circles.
        roundedRectPath(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
        fillVertical(cr, hex(0x06283a), hex(0x0b3c52), 0, h, 0.85, true);
        strokeColour(cr, hex(0x7fe3f0), 1.4, 0.9);
        roundedRectPath(cr, 3, 2.5, w - 6, h * 0.4, h / 3);
        setColour(cr, hex(0xffffff), 0.08);
        cairo_fill(cr);
    };
}

Painter coinPlate() {
    return [](cairo_t* cr, double w, double h) {
        // A clear margin on the left keeps the coin off the screen's edge where the plate sits flush.
        const double margin = 5;
        cairo_save(cr);
        cairo_translate(cr, margin, 0);
        // The plate is painted in shifted coordinates and made narrower by the same margin, so its
        // right end still meets w. The coin is drawn after the restore and therefore has to add
        // the margin itself.
        numberPlate()(cr, w - margin, h);
        cairo_restore(cr);
        coin(cr, margin + h / 2 + 1, h / 2, h * 0.9);
    };
}

Painter toolTray() {
    return [](cairo_t* cr, double w, double h) {
        roundedRectPath(cr, 1, 1, w - 2, h - 2, 10);
        fillVertical(cr, hex(0x0d4a5e), hex(0x072a3a), 0, h, 0.85, true);
        strokeColour(cr, hex(0x7fe3f0), 1.4, 0.8);
    };
}

// Positions follow w and h while sizes follow the smaller side, so the parts stay joined only in a
// box that is about square. Arming adds the glow behind and a larger, paler spark; the bomb itself
// does not change, so the two pictures can be swapped in place.
Painter bomb(bool armed) {
    return [armed](cairo_t* cr, double w, double h) {
        const double s = std::min(w, h);
        if (armed) {
            glow(cr, w / 2, h / 2, s / 2, hex(0xffb347), 0.9);
        }
        cairo_arc(cr, w * 0.46, h * 0.58, s * 0.32, 0, 2 * kPi);
        // The inner circle of the gradient lies up and to the left of the ball's centre, which
        // gives the light spot there. The outer radius of 0.34 s is a little more than the ball's
        // 0.32 s, so the gradient covers it to the rim.
        fillRadial(cr, w * 0.36, h * 0.46, 1, w * 0.46, h * 0.58, s * 0.34, {0.45, 0.5, 0.6},
                   {0.06, 0.08, 0.14});
        roundedRectPath(cr, w * 0.52, h * 0.2, s * 0.16, s * 0.14, 1.5);
        setColour(cr, hex(0x59636e));
        cairo_fill(cr);
        cairo_move_to(cr, w * 0.6, h * 0.2);
        cairo_curve_to(cr, w * 0.66, h * 0.08, w * 0.76, h * 0.1, w * 0.8, h * 0.14);
        strokeColour(cr, hex(0xe8d3a0), 1.4);
        starPath(cr, w * 0.82, h * 0.14, s * (armed ? 0.16 : 0.11), s * 0.05, 6);
        setColour(cr, hex(armed ? 0xfff176 : 0xffa726));
        cairo_fill(cr);
    };
}

Painter paintBrush(bool armed) {
    return [armed](cairo_t* cr, double w, double h) {
        const double s = std::min(w, h);
        if (armed) {
            glow(cr, w / 2, h / 2, s / 2, hex(0xb7f4ff), 0.9);
        }
        // A palette of the five jewel colours.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.55);
        cairo_scale(cr, 1, 0.8);
        // The circle is added under a scale of 0.8 to become an ellipse. Cairo keeps the
        // transformed points, so restoring before the stroke keeps the shape but gives an outline
        // of even width; stroked under the scale, it would be thinner at top and bottom.
        cairo_arc(cr, 0, 0, s * 0.4, 0, 2 * kPi);
        cairo_restore(cr);
        setColour(cr, hex(0xf3e2c0));
        cairo_fill_preserve(cr);
        strokeColour(cr, hex(0x8a6a3a), 1.0);
        const unsigned dots[5] = {0xffc21a, 0xf0303f, 0x22c45e, 0x2f7dff, 0xd64be0};
        for (int i = 0; i < 5; ++i) {
            // The dots go from 0.95 pi to 2.07 pi in steps of about 50 degrees, over the top of
            // the palette because y points down. That leaves the lower middle free for the tip of
            // the brush.
            const double a = kPi * (0.95 + i * 0.28);
            cairo_arc(cr, w / 2 + s * 0.26 * std::cos(a), h * 0.55 + s * 0.2 * std::sin(a), s * 0.075, 0,
                      2 * kPi);
            setColour(cr, hex(dots[i]));
            cairo_fill(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, w * 0.55, h * 0.62);
        cairo_line_to(cr, w * 0.86, h * 0.14);
        strokeColour(cr, hex(0x7a4a22), s * 0.09);
        cairo_arc(cr, w * 0.55, h * 0.63, s * 0.07, 0, 2 * kPi);
        setColour(cr, hex(0x2f7dff));
        cairo_fill(cr);
    };
}

Painter undoArrow(bool armed) {
    return [armed](cairo_t* cr, double w, double h) {
        const double s = std::min(w, h);
        if (armed) {
            glow(cr, w / 2, h / 2, s / 2, hex(0xb7f4ff), 0.9);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The arc is stroked twice, 0.2 s wide in dark and then 0.12 s in green, which leaves a
        // dark rim of 0.04 s on both sides. The two arcs must stay identical. The arrowhead is
        // drawn last to cover the arc's left end, pointing down, so the whole turns anticlockwise.
        cairo_arc(cr, w * 0.52, h * 0.55, s * 0.26, -kPi * 0.9, kPi * 0.55);
        strokeColour(cr, hex(0x0b3140), s * 0.2);
        cairo_arc(cr, w * 0.52, h * 0.55, s * 0.26, -kPi * 0.9, kPi * 0.55);
        strokeColour(cr, hex(0x7ff0c8), s * 0.12);
        cairo_move_to(cr, w * 0.08, h * 0.3);
        cairo_line_to(cr, w * 0.4, h * 0.22);
        cairo_line_to(cr, w * 0.24, h * 0.52);
        cairo_close_path(cr);
        setColour(cr, hex(0x7ff0c8));
        cairo_fill_preserve(cr);
        strokeColour(cr, hex(0x0b3140), 0.8);
    };
}

Painter coinIcon() {
    return [](cairo_t* cr, double w, double h) { coin(cr, w / 2, h / 2, std::min(w, h)); };
}

Painter bubbleFrame(double alpha) {
    return [alpha](cairo_t* cr, double w, double h) { bubble(cr, w / 2, h / 2, std::min(w, h), alpha); };
}

// One frame of the burst, with step counting from 0 to steps - 1 and steps above zero. As t grows,
// the bubble swells slightly and fades while ten drops fly outward and shrink.
Painter bubblePop(int step, int steps) {
    return [step, steps](cairo_t* cr, double w, double h) {
        // The 0.6 keeps t strictly between 0 and 1, so the first frame has already begun to burst
        // and the last is still visible: with 4 steps t runs from 0.15 to 0.9, and the bubble's
        // opacity from 0.85 to 0.1.
        const double t = (step + 0.6) / steps;
        const double size = std::min(w, h);
        bubble(cr, w / 2, h / 2, size * (0.9 + 0.1 * t), 1 - t);
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * kPi / 10 + 0.3;
            // The drops travel from 0.3 to at most 0.48 of the size, so their centres stay inside
            // the frame.
            const double d = size * (0.3 + 0.18 * t);
            cairo_arc(cr, w / 2 + d * std::cos(a), h / 2 + d * std::sin(a), size * 0.03 * (1.2 - t), 0,
                      2 * kPi);
            setColour(cr, hex(0xe8fbff), 0.9 * (1 - t * 0.7));
            cairo_fill(cr);
        }
    };
}

Painter goldStar(bool lit) {
    return [lit](cairo_t* cr, double w, double h) {
        const double s = std::min(w, h);
        if (lit) {
            glow(cr, w / 2, h / 2, s / 2, hex(0xfff1a0), 0.6);
        }
        // A five-pointed star reaches its full radius upward but only about 0.81 of it downward,
        // so its centre is lowered by 0.04 s to make it look centred: the spare space is 0.46 -
        // 0.37 = 0.09 s, and half of that is needed.
        starPath(cr, w / 2, h / 2 + s * 0.04, s * 0.46, s * 0.21, 5);
        if (lit) {
            fillVertical(cr, hex(0xfff59a), hex(0xf29b05), 0, h, 1.0, true);
            strokeColour(cr, hex(0x9a5200), s * 0.04);
        } else {
            fillVertical(cr, hex(0x22566a), hex(0x123848), 0, h, 1.0, true);
            strokeColour(cr, hex(0x6fc7d6), s * 0.035, 0.8);
        }
    };
}

Painter smallStar(bool lit) {
    // The star's outline and rims scale with the box, so the same painter serves the small size.
    return goldStar(lit);
}

// A negative cornerRadius asks for fully rounded ends: at a height of 40 it becomes 19, half of
// the 38 left inside the inset. Zero is taken as given.
Painter stripRow(unsigned fill, double cornerRadius) {
    return [fill, cornerRadius](cairo_t* cr, double w, double h) {
        roundedRectPath(cr, 1, 1, w - 2, h - 2, cornerRadius < 0 ? h / 2 - 1 : cornerRadius);
        fillVertical(cr, shade(hex(fill), 0.1), shade(hex(fill), -0.2), 0, h, 0.9, true);
        strokeColour(cr, hex(0xbff3ff), 1.0, 0.6);
    };
}

Painter dayTile(bool today) {
    return [today](cairo_t* cr, double w, double h) {
        plate(cr, 0, 0, w, h, 9, hex(today ? 0xf2a516 : 0x2a7f9e), hex(today ? 0xfff4c8 : 0xa9e9f5), 2.2);
        // A little treasure chest, its lid thrown open on a heap of coins: wooden planks in iron
        // bands with a gold lock, and the lid's inside shown dark behind the coins.
        const double cx = w / 2;
        // The chest is painted from back to front: open lid, coins, then the body, whose front
        // hides the lower part of the coins. It takes up the height from 0.4 h to 0.64 h, with the
        // lid rising above that.
        const double bodyW = w * 0.6, bodyH = h * 0.24;
        const double left = cx - bodyW / 2, bodyTop = h * 0.4;
        // The open lid, leaning back.
        cairo_move_to(cr, left + 1, bodyTop);
        cairo_line_to(cr, left + 4, bodyTop - h * 0.2);
        cairo_curve_to(cr, left + bodyW * 0.3, bodyTop - h * 0.27, left + bodyW * 0.7, bodyTop - h * 0.27,
                       left + bodyW - 4, bodyTop - h * 0.2);
        cairo_line_to(cr, left + bodyW - 1, bodyTop);
        cairo_close_path(cr);
        fillVertical(cr, hex(0x5a2e10), hex(0x3a1c08), bodyTop - h * 0.27, bodyTop, 1.0, true);
        strokeColour(cr, hex(0x2a1404), 1.0);
        // Coins heaped in it.
        const double coinSize = w * 0.17;
        // Coin centres as fractions of the tile's width and height, measured from the middle of
        // the chest's rim. The rows run from the bottom up, so higher coins overlap lower ones. At
        // a width of 100 the outer coins reach 20 + 8.5 = 28.5 from the centre, just inside the
        // body's half width of 30.
        const double heap[6][2] = {{-0.2, 0.0},   {0.0, 0.02},  {0.2, 0.0},
                                   {-0.1, -0.07}, {0.1, -0.07}, {0.0, -0.13}};
        for (const auto& at : heap) {
            coin(cr, cx + at[0] * w, bodyTop + at[1] * h - 1, coinSize);
        }
        // The body: planks, two iron bands and a lock.
        roundedRectPath(cr, left, bodyTop, bodyW, bodyH, 2.5);
        fillVertical(cr, hex(0xb8702c), hex(0x7a4216), bodyTop, bodyTop + bodyH, 1.0, true);
        strokeColour(cr, hex(0x3a1c08), 1.2);
        cairo_move_to(cr, left + 1, bodyTop + bodyH * 0.5);
        cairo_line_to(cr, left + bodyW - 1, bodyTop + bodyH * 0.5);
        strokeColour(cr, hex(0x5a2e10), 0.7, 0.8);
        for (const double x : {left + bodyW * 0.18, left + bodyW * 0.82}) {
            cairo_rectangle(cr, x - 2, bodyTop, 4, bodyH);
            setColour(cr, hex(0x8a949c));
            cairo_fill_preserve(cr);
            strokeColour(cr, hex(0x3a4248), 0.6);
        }
        roundedRectPath(cr, cx - 3.5, bodyTop + bodyH * 0.18, 7, 8, 1.5);
        // The gradient runs over the height of the body, not of the lock, so the lock shows just
        // the part of the range at its own height: with a body 24 tall it covers about 18 to 51
        // percent.
        fillVertical(cr, hex(0xfff0a0), hex(0xd49a10), bodyTop, bodyTop + bodyH, 1.0, true);
        strokeColour(cr, hex(0x7a4a00), 0.7);
        if (today) {
            starPath(cr, w * 0.2, h * 0.16, 4, 1.2, 4);
            setColour(cr, hex(0xffffff));
            cairo_fill(cr);
        }
    };
}

// A diagonal band across the upper right corner. Its long edge runs from (0, 0) to (w, h) and the
// short one from (0.45 w, 0) to (w, 0.55 h); both have the slope h / w, so they stay parallel at
// any size. The corner itself is left clear.
Painter cornerTag(bool collected) {
    return [collected](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w * 0.45, 0);
        cairo_line_to(cr, w, h * 0.55);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColour(cr, hex(collected ? 0x3a9d5c : 0xe2364a));
        cairo_fill_preserve(cr);
        strokeColour(cr, hex(0xffffff), 1.0, 0.8);
    };
}

Painter recordStamp() {
    return [](cairo_t* cr, double w, double h) {
        const double s = std::min(w, h);
        starPath(cr, w / 2, h / 2, s * 0.5, s * 0.42, 16);
        fillVertical(cr, hex(0xff6b6b), hex(0xc2185b), 0, h, 1.0, true);
        strokeColour(cr, hex(0xffffff), 1.5);
        cairo_arc(cr, w / 2, h / 2, s * 0.32, 0, 2 * kPi);
        strokeColour(cr, hex(0xffe0e6), 1.2);
        // A crown: the record needs no words.
        cairo_move_to(cr, w * 0.3, h * 0.6);
        cairo_line_to(cr, w * 0.3, h * 0.38);
        cairo_line_to(cr, w * 0.4, h * 0.5);
        cairo_line_to(cr, w * 0.5, h * 0.33);
        cairo_line_to(cr, w * 0.6, h * 0.5);
        cairo_line_to(cr, w * 0.7, h * 0.38);
        cairo_line_to(cr, w * 0.7, h * 0.6);
        cairo_close_path(cr);
        // The limits are the crown's highest peak and its base, so it shows the whole range from
        // pale to deep gold. They have to follow if the points above change.
        fillVertical(cr, hex(0xfff59a), hex(0xf29b05), h * 0.33, h * 0.6, 1.0, true);
        strokeColour(cr, hex(0x9a5200), 0.8);
    };
}

Painter clearBadge() {
    return [](cairo_t* cr, double w, double h) {
        const double s = std::min(w, h);
        cairo_arc(cr, w / 2, h / 2, s * 0.44, 0, 2 * kPi);
        fillVertical(cr, hex(0x5ff2b0), hex(0x0f9a73), 0, h, 1.0, true);
        strokeColour(cr, hex(0xffffff), s * 0.04);
        starPath(cr, w / 2, h / 2, s * 0.36, s * 0.3, 20);
        strokeColour(cr, hex(0xd7fff0), s * 0.015, 0.7);
        // The target flag with a tick: reached.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The tick is traced twice: the dark stroke of 0.13 s lies under the white one of 0.08 s
        // and shows as a rim of 0.025 s, which keeps it readable on the pale upper part of the
        // badge. Both traces need the same points.
        cairo_move_to(cr, w * 0.32, h * 0.52);
        cairo_line_to(cr, w * 0.45, h * 0.65);
        cairo_line_to(cr, w * 0.7, h * 0.36);
        strokeColour(cr, hex(0x08523d), s * 0.13);
        cairo_move_to(cr, w * 0.32, h * 0.52);
        cairo_line_to(cr, w * 0.45, h * 0.65);
        cairo_line_to(cr, w * 0.7, h * 0.36);
        strokeColour(cr, hex(0xffffff), s * 0.08);
    };
}

Painter badgeGlow() {
    return [](cairo_t* cr, double w, double h) {
        const double r = std::min(w, h) / 2;
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.75, 0.75);
        cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 0.85, 0.4, 0.45);
        // The opacity falls to zero exactly at the radius of the filled circle, so the glow has no
        // visible edge.
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
        cairo_fill(cr);
        // The context holds its own reference to its source, so this gives up just the one from
        // the create call; leaving it out would leak a pattern at every painting.
        cairo_pattern_destroy(p);
    };
}

Painter lightRays(unsigned colour, int count) {
    return [colour, count](cairo_t* cr, double w, double h) {
        rays(cr, w / 2, h / 2, std::min(w, h) / 2, count, hex(colour), 0.75);
        // The glow goes over the rays and softens the middle, where they all meet.
        glow(cr, w / 2, h / 2, std::min(w, h) * 0.3, hex(colour), 0.5);
    };
}

Painter sparkle() {
    return [](cairo_t* cr, double w, double h) {
        const double s = std::min(w, h);
        glow(cr, w / 2, h / 2, s / 2, hex(0xfff6c0), 0.7);
        starPath(cr, w / 2, h / 2, s * 0.48, s * 0.07, 4);
        setColour(cr, hex(0xffffff));
        cairo_fill(cr);
        // The second star is turned by 45 degrees and about half as long, so its points fall
        // between those of the first and make a twinkle of eight rays.
        starPath(cr, w / 2, h / 2, s * 0.25, s * 0.05, 4, kPi / 4);
        setColour(cr, hex(0xfffbe0));
        cairo_fill(cr);
    };
}

// Paints the title plate in the tier's colour, then the word and the stars on top. The tier
// indexes both tables directly, so it must be 0 to 4; the glow behind strengthens with it from
// 0.25 to 0.57.
Painter praiseRibbon(int tier) {
    return [tier](cairo_t* cr, double w, double h) {
        const unsigned fills[5] = {0x1fa3c4, 0x1fc48a, 0xf2a516, 0xe2364a, 0x9b3cf0};
        glow(cr, w / 2, h / 2, w * 0.5, hex(0xfff1a0), 0.25 + 0.08 * tier);
        titlePlate(fills[tier])(cr, w, h);
        // The word of praise, in the English the game's art keeps in every language, between a star
        // at each end.
        const char* words[5] = {"Good!", "Excellent!", "Perfect!", "Impossible!", "Oh My God!"};
        TextStyle style;
        style.size = h * 0.46;
        style.top = hex(0xffffff);
        style.bottom = hex(0xfff1a0);
        style.outline = shade(hex(fills[tier]), -0.6);
        style.outlineWidth = 1.6;
        // The space left for the word once both stars are allowed for. At 300 by 60 it is 300 - 2
        // * 47.2 = 205.6, while a star's inner edge lies 18 + 15 = 33 from the side. A word
        // measuring 257 would have its size cut to 0.8; a shorter one is never enlarged.
        const double room = w - 2 * (h * 0.62 + 10);
        const double natural = textWidth(cr, words[tier], style);
        if (natural > room) {
            style.size *= room / natural;
        }
        text(cr, words[tier], w / 2, h * 0.42, style);
        const double size = h * 0.5;
        for (const double x : {18.0, w - 18.0}) {
            cairo_save(cr);
            // goldStar draws in a box that starts at the origin, so the origin is moved to put
            // that box's centre on x and on the middle line of the plate. The save and restore
            // keep the second star from being shifted by the first one's move.
            cairo_translate(cr, x - size / 2, h * 0.42 - size / 2);
            goldStar(true)(cr, size, size);
            cairo_restore(cr);
        }
    };
}

// Draws 1, 3, 6 or 10 coins for a size of 0 to 3, which indexes the table directly. A single coin
// is drawn larger; otherwise the coins fill rows from the bottom, and later ones overlap those
// below.
Painter coinPile(int size) {
    return [size](cairo_t* cr, double w, double h) {
        glow(cr, w / 2, h / 2, std::min(w, h) / 2, hex(0xfff1a0), 0.5 + 0.1 * size);
        const int counts[4] = {1, 3, 6, 10};
        const int n = counts[size];
        const double c = std::min(w, h) * (size == 0 ? 0.6 : 0.34);
        for (int i = 0; i < n; ++i) {
            // The first four coins form the bottom row, the next three the second, then two, then
            // one. In the pile of ten, coin 8 is in row 2 at index 1 of 2, so it sits (1 - 0.5) *
            // 0.72 = 0.36 of a coin right of the middle and two steps of 0.42 up.
            const int row = (n == 1) ? 0 : (i < 4 ? 0 : (i < 7 ? 1 : (i < 9 ? 2 : 3)));
            const int inRow =
                (n == 1) ? 1 : (row == 0 ? std::min(n, 4) : (row == 1 ? 3 : (row == 2 ? 2 : 1)));
            const int index = (row == 0) ? i : (row == 1 ? i - 4 : (row == 2 ? i - 7 : 0));
            const double x = w / 2 + (index - (inRow - 1) / 2.0) * c * 0.72;
            // The last term lifts a lone coin from 0.62 h to 0.5 h, the middle of the box.
            const double y = h * 0.62 - row * c * 0.42 + (n == 1 ? -h * 0.12 : 0);
            coin(cr, x, y, c);
        }
    };
}

Painter helpDot(bool current) {
    return [current](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.4, 0, 2 * kPi);
        setColour(cr, hex(current ? 0xffffff : 0x6fb8c8), current ? 1.0 : 0.7);
        cairo_fill(cr);
    };
}

Painter stageTile() {
    return [](cairo_t* cr, double w, double h) {
        plate(cr, 0, 0, w, h, 12, hex(0x1b6f8a), hex(0xbff3ff), 2);
        // The best score's bar, 18 below the tile's centre, ends above the row of small stars 29 below it.
        roundedRectPath(cr, 8, h * 0.57, w - 16, h * 0.21, 5);
        setColour(cr, hex(0x06283a), 0.6);
        cairo_fill(cr);
    };
}

}  // namespace assetgen::art
