// The reef itself: backgrounds, the wave strip, light beams, fish, help pictures, captions, splash.
#include <cmath>
#include <cstdint>

#include "Art.h"
#include "Paint.h"

namespace assetgen::art {

using namespace paint;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small fixed-seed generator, so that scattered bubbles land on the same spots every run.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    // Returns the next value from 0 up to but not including 1. The position in the sequence is the
    // only state, so adding or removing a call moves everything scattered after it.
    double next() {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. Seed 7 gives
        // 1025555898 here.
        state_ = state_ * 1664525u + 1013904223u;
        // Keeps the upper 24 bits and divides by 2 to the 24th, so the result can't reach 1;
        // 1025555898 becomes about 0.239.
        return (state_ >> 8) / 16777216.0;
    }

private:
    std::uint32_t state_;
};

// Covers the whole picture with opaque colour, so it has to run before the other layers.
void water(cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.45, 0.52);
    cairo_pattern_add_color_stop_rgb(p, 0.12, 0.09, 0.36, 0.46);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.04, 0.19, 0.33);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.02, 0.07, 0.18);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this only gives up the one
    // taken at creation.
    cairo_pattern_destroy(p);
    // Dusk: a warm glow where the sun sits above the surface.
    glow(cr, w * 0.72, -h * 0.05, h * 0.35, hex(0xffb27a), 0.18);
}

// Draws five slanted shafts from the top edge. `shimmer` is an angle in radians that shifts their
// brightness without moving them.
void beams(cairo_t* cr, double w, double h, double shimmer) {
    const double xs[5] = {0.12, 0.33, 0.55, 0.74, 0.9};
    for (int i = 0; i < 5; ++i) {
        const double x = w * xs[i];
        // The remainder runs 0, 1, 2, 0, 1, so the shafts are 0.08, 0.11, 0.14, 0.08 and 0.11 of
        // the width and look irregular.
        const double spread = w * (0.08 + 0.03 * ((i * 7) % 3));
        // Stays between 0.03 and 0.11, so no shaft vanishes completely.
        const double alpha = 0.07 + 0.04 * std::sin(shimmer + i * 1.7);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h * 0.8);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.85, 1, 0.95, alpha);
        // Reaches zero at 0.8 of the height, exactly where the shape below ends, so no hard lower
        // edge shows.
        cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 1, 0.95, 0);
        cairo_move_to(cr, x - spread * 0.25, 0);
        cairo_line_to(cr, x + spread * 0.25, 0);
        // The lower edge is 1.8 times `spread` wide against half of it at the top, and is moved
        // left by a tenth of the width to give the slant.
        cairo_line_to(cr, x + spread * 1.2 - w * 0.1, h * 0.8);
        cairo_line_to(cr, x - spread * 0.6 - w * 0.1, h * 0.8);
        cairo_close_path(cr);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void reef(cairo_t* cr, double w, double h) {
    // Sand, then coral and weed silhouettes in dusk colours along the sea floor.
    cairo_move_to(cr, 0, h);
    // Traces the top of the sand in 33 points. The two sines add up to 13 at most, so it stays 13
    // to 39 points above the bottom, below the start of the gradient at 40.
    for (int i = 0; i <= 32; ++i) {
        const double x = w * i / 32.0;
        cairo_line_to(cr, x, h - 26 - 8 * std::sin(i * 0.7) - 5 * std::sin(i * 1.9));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillVertical(cr, hex(0x1e4a5a), hex(0x0b2230), h - 40, h);
    Scatter scatter(7);
    const unsigned corals[4] = {0x7a2f5c, 0x2f6a5a, 0x8a4a3a, 0x3f3f7a};
    for (int i = 0; i < 14; ++i) {
        // Gives each clump its own fourteenth of the width and moves it by up to 0.8 of that slot,
        // so clumps are uneven but keep their order from left to right.
        const double x = w * (i + scatter.next() * 0.8) / 14.0;
        // Between 30 and 85 points. This is the second draw for the clump, after its position.
        const double height = 30 + scatter.next() * 55;
        const Rgb colour = hex(corals[i % 4]);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int branch = -1; branch <= 1; ++branch) {
            // Three branches grow from one root; the outer two reach three quarters of the height
            // and are a point thinner.
            cairo_move_to(cr, x, h - 18);
            cairo_curve_to(cr, x + branch * 6, h - 18 - height * 0.4, x + branch * 14, h - 18 - height * 0.6,
                           x + branch * 10, h - 18 - height * (branch == 0 ? 1.0 : 0.75));
            strokeColour(cr, colour, 4.5 - std::abs(branch), 0.85);
        }
    }
}

// Uses four draws for each bubble: x, y, size and opacity. With the same seed, a larger `count`
// keeps the earlier bubbles where they were and adds more.
void risingBubbles(cairo_t* cr, double w, double h, std::uint32_t seed, int count) {
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        const double x = scatter.next() * w;
        const double y = scatter.next() * h;
        // From 3 up to 12 points across.
        const double size = 3 + scatter.next() * 9;
        bubble(cr, x, y, size, 0.35 + 0.4 * scatter.next());
    }
}

// The title, centred on `y`, in two lines no taller than 80 points, so that it fits between the best
// score at the top of the menu and the settings fan below it.
void logo(cairo_t* cr, double w, double y, const std::string& language) {
    // Only the exact code "cn" selects the Chinese title; any other language gets the two English
    // words.
    const bool chinese = language == "cn";
    TextStyle style;
    style.typeface = chinese ? Typeface::Cjk : Typeface::SansBold;
    style.size = chinese ? 42 : 36;
    style.top = hex(0xfff7c2);
    style.bottom = hex(0xffb030);
    style.outline = hex(0x0a3b4f);
    style.outlineWidth = 3.2;
    style.shadowAlpha = 0.6;
    if (chinese) {
        text(cr, "珊瑚微光", w / 2, y - 8, style);
        // Reuses the style for the smaller line, so colours, outline colour and shadow carry over;
        // only size, typeface and outline width change.
        style.size = 14;
        style.typeface = Typeface::SansBold;
        style.outlineWidth = 1.6;
        text(cr, "REEF GLIMMER", w / 2, y + 26, style);
    } else {
        text(cr, "Reef", w / 2 - 4, y - 18, style);
        // The style is still in use from the first word, so this recolours the second one only.
        style.top = hex(0xc8fbff);
        style.bottom = hex(0x37c6e0);
        text(cr, "Glimmer", w / 2 + 6, y + 18, style);
    }
    // A four-pointed sparkle at a fixed offset from the centre. It doesn't follow the width of the
    // text, so a longer title needs a new offset.
    starPath(cr, w / 2 + 84, y - 30, 7, 1.8, 4);
    setColour(cr, hex(0xffffff));
    cairo_fill(cr);
}

struct FishLook {
    double w, h;
    unsigned body, fin, stripe;
    bool facesRight;
};

const FishLook kFish[5] = {
    {48, 32, 0xff7a1a, 0xffffff, 0xffffff, true},   // clownfish
    {56, 36, 0x2f7dff, 0xffd23f, 0x0b2a66, false},  // blue tang
    {64, 44, 0xffd23f, 0xffffff, 0x1a1a1a, false},  // butterflyfish
    {72, 50, 0xd64be0, 0xffc21a, 0x6a1a8a, false},  // angelfish
    {96, 64, 0xffb030, 0xff6b3a, 0xfff1a0, true},   // the golden grouper of the top praise
};

// A white arrow with a dark edge from (x0, y0) to its head at (x1, y1).
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    const double angle = std::atan2(y1 - y0, x1 - x0);
    const double head = 9;
    // The first pass lays down a dark, wider arrow and the second a white one over it, which
    // leaves the dark rim.
    for (int pass = 0; pass < 2; ++pass) {
        const Rgb colour = hex(pass == 0 ? 0x0b3140 : 0xffffff);
        const double widen = pass == 0 ? 2.4 : 0;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x0, y0);
        // Stops the shaft 5.4 points short of the tip, so that its round end stays hidden inside
        // the head.
        cairo_line_to(cr, x1 - head * 0.6 * std::cos(angle), y1 - head * 0.6 * std::sin(angle));
        strokeColour(cr, colour, 3.5 + widen);
        cairo_move_to(cr, x1 + widen * std::cos(angle), y1 + widen * std::sin(angle));
        // The head's two rear corners lie 0.5 radians either side of the shaft, measured back from
        // the end point.
        cairo_line_to(cr, x1 - (head + widen) * std::cos(angle - 0.5),
                      y1 - (head + widen) * std::sin(angle - 0.5));
        cairo_line_to(cr, x1 - (head + widen) * std::cos(angle + 0.5),
                      y1 - (head + widen) * std::sin(angle + 0.5));
        cairo_close_path(cr);
        setColour(cr, colour);
        cairo_fill(cr);
    }
}

}  // namespace

// Layers the scene from back to front: water, light, bubbles, sea floor, then the title if wanted.
// The language is captured by value because the painter runs after this call returns.
Painter seaBackground(bool withLogo, const std::string& language) {
    return [withLogo, language](cairo_t* cr, double w, double h) {
        water(cr, w, h);
        beams(cr, w, h, 0.0);
        // The two variants use different seeds, so their bubbles are spread differently.
        risingBubbles(cr, w, h, withLogo ? 11 : 5, 26);
        reef(cr, w, h);
        if (withLogo) {
            // 112 points below the top of the 568-point picture: on a 480-point screen, which shows
            // the middle of it, the title clears the best score above and the fanned buttons below.
            logo(cr, w, 112, language);
        }
    };
}

Painter splash(const std::string& language) {
    return [language](cairo_t* cr, double w, double h) {
        water(cr, w, h);
        beams(cr, w, h, 1.0);
        risingBubbles(cr, w, h, 23, 40);
        reef(cr, w, h);
        logo(cr, w, h * 0.42, language);
        // The fish is designed in points for a picture 320 wide. At a width of 640, s is 2, so the
        // fish is 96 wide and starts at 272, which centres it.
        const double s = w / 320.0;
        cairo_save(cr);
        cairo_translate(cr, w * 0.5 - 24 * s, h * 0.62);
        cairo_scale(cr, s, s);
        // Drawn at its 48 by 32 size under the scale, so its outlines thicken with it.
        fish(0, 0)(cr, 48, 32);
        cairo_restore(cr);
    };
}

Painter appIcon() {
    return [](cairo_t* cr, double w, double h) {
        // Everything is measured from the shorter side, which keeps the tile square.
        const double s = std::min(w, h);
        roundedRectPath(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
        cairo_save(cr);
        // Keeps the outline as the current path for the fill below, while the clip holds the glow
        // and the tilted jewels inside the tile.
        cairo_clip_preserve(cr);
        fillVertical(cr, hex(0x2a8aa0), hex(0x06263f), 0, s);
        glow(cr, s * 0.7, s * 0.05, s * 0.45, hex(0xffd9a0), 0.35);
        // Two by two jewels, tilted a little, as on the board.
        const int colours[4] = {1, 3, 0, 2};
        cairo_translate(cr, s / 2, s * 0.56);
        cairo_rotate(cr, -0.12);
        const double cell = s * 0.29;
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            // Integer arithmetic gives offsets of -1 or 0 in each direction: jewel 0 goes up and
            // left of the origin, jewel 3 starts right at it. The factor 1.04 leaves a narrow gap
            // between them.
            cairo_translate(cr, (i % 2 - 1) * cell * 1.04, (i / 2 - 1) * cell * 1.04);
            cairo_scale(cr, cell / 32, cell / 32);
            gem(colours[i], false)(cr, 32, 32);
            cairo_restore(cr);
        }
        // Ends both the tilt and the clip, so the bubbles stand upright and the rim's outer half
        // isn't cut off.
        cairo_restore(cr);
        bubble(cr, s * 0.76, s * 0.22, s * 0.2, 0.9);
        bubble(cr, s * 0.6, s * 0.13, s * 0.09, 0.8);
        // The fill used up the first outline, so it is built again for the rim.
        roundedRectPath(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
        strokeColour(cr, hex(0x9fe8f5), s * 0.025, 0.9);
    };
}

Painter waveFrame(int index, int count) {
    return [index, count](cairo_t* cr, double w, double h) {
        const double phase = 2 * kPi * index / count;
        // The sea surface seen from below: bands of light that roll with the swell. Every term
        // turns a whole number of times over the 30 frames, so the loop has no seam.
        for (int band = 0; band < 3; ++band) {
            const double base = h * (0.35 + band * 0.2);
            cairo_move_to(cr, 0, base);
            for (int i = 0; i <= 64; ++i) {
                const double x = w * i / 64.0;
                const double y = base + 3.5 * std::sin(x / w * 4 * kPi + phase * (band + 1) + band) +
                                 1.5 * std::sin(x / w * 10 * kPi - phase * 2);
                cairo_line_to(cr, x, y);
            }
            strokeColour(cr, hex(0xd8fbff), 2.2 - band * 0.5, 0.5 - band * 0.12);
        }
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        // The glow rises from nothing at the frame's top edge, so the water above shows no seam.
        cairo_pattern_add_color_stop_rgba(p, 0, 0.8, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 0.8, 1, 1, 0.12);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
}

Painter lightBeamFrame(int index, int count) {
    return [index, count](cairo_t* cr, double w, double h) {
        // The game screen centres this frame 151 points below the top of the screen, which on a short
        // screen is inside the board: the shafts fill only the top 70 points of the frame and fade out
        // there, so they brighten the water above the board and never wash out the cells' colours.
        const double phase = 2 * kPi * index / count;
        const double reach = std::min(h, 70.0);
        for (int i = 0; i < 3; ++i) {
            // The offset of 2.1 is about a third of a turn, so the three shafts brighten one after
            // another. Opacity stays between 0.04 and 0.14.
            const double alpha = 0.09 + 0.05 * std::sin(phase + i * 2.1);
            const double x = w * (0.3 + 0.2 * i);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, reach);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, alpha);
            cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 1, 1, 0);
            cairo_move_to(cr, x - 5, 0);
            cairo_line_to(cr, x + 5, 0);
            // The shafts widen from 10 points at the top to 26, 20 and 14 at the bottom.
            cairo_line_to(cr, x + 12 - i * 4, reach);
            cairo_line_to(cr, x - 14 + i * 2, reach);
            cairo_close_path(cr);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    };
}

// `kind` is used directly as an index into kFish, so it must be 0 to 4. Frame 0 is one pose and
// any other value the second; alternating them makes the fish swim.
Painter fish(int kind, int frame) {
    return [kind, frame](cairo_t* cr, double w, double h) {
        const FishLook& look = kFish[kind];
        cairo_save(cr);
        // All the coordinates below describe a fish facing right; for the others, x becomes w - x.
        // The nose at 0.92 of the width then lands at 0.08.
        if (!look.facesRight) {
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        const Rgb body = hex(look.body);
        // Moves both tail tips together: to 0 and 0.64 of the height in frame 0, to 0.36 and 1 in
        // the other, so the tail never leaves the frame.
        const double tail = frame == 0 ? -0.18 : 0.18;
        // Tail.
        cairo_move_to(cr, w * 0.24, h * 0.5);
        cairo_line_to(cr, w * 0.02, h * (0.18 + tail));
        cairo_line_to(cr, w * 0.08, h * 0.5);
        cairo_line_to(cr, w * 0.02, h * (0.82 + tail));
        cairo_close_path(cr);
        setColour(cr, shade(body, -0.15));
        cairo_fill_preserve(cr);
        strokeColour(cr, shade(body, -0.5), 1.0);
        // Dorsal fin.
        cairo_move_to(cr, w * 0.35, h * 0.25);
        cairo_curve_to(cr, w * 0.45, h * (0.02 + (frame ? 0.04 : 0)), w * 0.62, h * 0.05, w * 0.7, h * 0.25);
        setColour(cr, hex(look.fin));
        cairo_fill(cr);
        // Body.
        cairo_save(cr);
        cairo_translate(cr, w * 0.56, h * 0.5);
        // Turns a unit circle into the body's ellipse. The scale is undone before stroking,
        // otherwise the outline would be thicker one way than the other; the path itself survives
        // the restore.
        cairo_scale(cr, w * 0.36, h * 0.33);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        fillVertical(cr, shade(body, 0.3), shade(body, -0.2), h * 0.17, h * 0.83, 1.0, true);
        strokeColour(cr, shade(body, -0.5), 1.0);
        // Stripes.
        cairo_save(cr);
        cairo_translate(cr, w * 0.56, h * 0.5);
        cairo_scale(cr, w * 0.36, h * 0.33);
        // The outline stroke consumed the body path, so the same ellipse is built again to clip
        // the stripes.
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        // Limits the clip to the stripes; without this pair the side fin and eye would be cut by
        // it too.
        cairo_save(cr);
        cairo_clip(cr);
        for (int s = 0; s < 2; ++s) {
            cairo_rectangle(cr, w * (0.45 + s * 0.2), 0, w * 0.06, h);
        }
        setColour(cr, hex(look.stripe), 0.85);
        cairo_fill(cr);
        cairo_restore(cr);
        // Side fin flapping with the tail.
        cairo_save(cr);
        cairo_translate(cr, w * 0.58, h * 0.62);
        cairo_rotate(cr, frame == 0 ? 0.5 : 0.1);
        cairo_scale(cr, w * 0.1, h * 0.07);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        setColour(cr, hex(look.fin), 0.9);
        cairo_fill(cr);
        // Eye.
        cairo_arc(cr, w * 0.8, h * 0.44, h * 0.07, 0, 2 * kPi);
        setColour(cr, hex(0xffffff));
        cairo_fill(cr);
        cairo_arc(cr, w * 0.81, h * 0.44, h * 0.04, 0, 2 * kPi);
        setColour(cr, hex(0x101820));
        cairo_fill(cr);
        // Matches the save at the top and undoes the mirroring, which is why the bubble's position
        // has to be chosen by direction below.
        cairo_restore(cr);
        // A few bubbles in front of the mouth (drawn unmirrored, on the side the fish faces).
        const double mouth = look.facesRight ? w * 0.96 : w * 0.04;
        bubble(cr, mouth, h * 0.3, h * 0.12, 0.8);
    };
}

// Pages 1 to 3 have their own pictures and any other number gets the tools. Only the width is
// used, to centre things; vertical positions are fixed points.
Painter helpPicture(int page) {
    return [page](cairo_t* cr, double w, double) {
        // Rows from the top, each from left to right. The three 2s that touch in rows 1 and 2 are
        // the popped group on page 1, so changes here must agree with the `group` test.
        const int colours[5][5] = {
            {3, 3, 1, 0, 2}, {3, 2, 2, 0, 4}, {1, 2, 4, 4, 0}, {0, 1, 3, 4, 2}, {2, 0, 1, 3, 3}};
        if (page == 1 || page == 2) {
            // A slice of board with a group being popped, and the fall and slide that follow.
            const double cell = 26;
            const double left = w / 2 - 2.5 * cell;
            const double top = 18;
            // Page 2's tray runs on below the slice to hold the slide-left arrow.
            const double below = (page == 2) ? 16 : 0;
            roundedRectPath(cr, left - 6, top - 6, cell * 5 + 12, cell * 5 + 12 + below, 10);
            setColour(cr, hex(0x031622), 0.5);
            cairo_fill(cr);
            for (int r = 0; r < 5; ++r) {
                for (int c = 0; c < 5; ++c) {
                    const bool group = (page == 1) && ((r == 1 && (c == 1 || c == 2)) || (r == 2 && c == 1));
                    // Leaves out the two lowest jewels of the middle column, which makes the gap
                    // that the downward arrow points into.
                    if (page == 2 && c == 2 && r >= 3) {
                        continue;
                    }
                    cairo_save(cr);
                    // One point of margin on each side: a 26-point cell holds a 24-point jewel, a
                    // scale of 0.75.
                    cairo_translate(cr, left + c * cell + 1, top + r * cell + 1);
                    cairo_scale(cr, (cell - 2) / 32.0, (cell - 2) / 32.0);
                    gem(group ? 2 : colours[r][c], group)(cr, 32, 32);
                    cairo_restore(cr);
                }
            }
            if (page == 1) {
                cairo_save(cr);
                // Places the pointing hand on the corner where the group's three cells meet, drawn
                // last so that it covers the jewels.
                cairo_translate(cr, left + 2 * cell, top + 2 * cell);
                setColour(cr, hex(0xffffff));
                roundedRectPath(cr, 0, 0, 9, 22, 4.5);
                cairo_fill_preserve(cr);
                strokeColour(cr, hex(0x0b3140), 1.2);
                roundedRectPath(cr, -5, 14, 20, 20, 7);
                setColour(cr, hex(0xffffff));
                cairo_fill_preserve(cr);
                strokeColour(cr, hex(0x0b3140), 1.2);
                cairo_restore(cr);
            } else {
                // The column above the gap falls in; the emptied right side slides left.
                arrow(cr, left + 2.5 * cell, top + 0.3 * cell, left + 2.5 * cell, top + 3.6 * cell);
                // Runs at about 160, between the end of the slice at 148 and the tray's lower edge
                // at 170.
                arrow(cr, left + 4.8 * cell, top + 5.45 * cell, left + 3.2 * cell, top + 5.45 * cell);
            }
        } else if (page == 3) {
            cairo_save(cr);
            cairo_translate(cr, w / 2 - 45, 20);
            clearBadge()(cr, 90, 90);
            cairo_restore(cr);
            for (int i = 0; i < 5; ++i) {
                // Odd coins step 14 points outwards and 6 up, giving a zigzag at heights 60, 68,
                // 88, 96 and 116; the next line mirrors it on the left.
                coin(cr, w / 2 + 70 + (i % 2) * 14, 60 + i * 14 - (i % 2) * 6, 24);
                coin(cr, w / 2 - 70 - (i % 2) * 14, 60 + i * 14 - (i % 2) * 6, 24);
            }
            cairo_save(cr);
            cairo_translate(cr, w / 2 - 45, 120);
            for (int i = 0; i < 3; ++i) {
                cairo_save(cr);
                cairo_translate(cr, i * 32, 0);
                gem(i + 1, false)(cr, 28, 28);
                cairo_restore(cr);
            }
            cairo_restore(cr);
        } else {
            const double ys[3] = {105, 245, 350};
            // Paired by index with the heights above, so both arrays must keep the same order and
            // length.
            const Painter tools[3] = {bomb(false), paintBrush(false), undoArrow(false)};
            for (int i = 0; i < 3; ++i) {
                glow(cr, w / 2, ys[i], 36, hex(0x7fe3f0), 0.35);
                cairo_save(cr);
                cairo_translate(cr, w / 2 - 24, ys[i] - 24);
                tools[i](cr, 48, 48);
                cairo_restore(cr);
            }
        }
    };
}

// Copies the label and language into the painter. Text size follows the frame: a height of 30
// gives 22.2 points.
Painter caption(const std::string& label, const std::string& language, unsigned colour) {
    return [label, language, colour](cairo_t* cr, double w, double h) {
        TextStyle style;
        style.typeface = typefaceForLanguage(language, true);
        style.size = h * 0.74;
        style.top = shade(hex(colour), 0.55);
        style.bottom = hex(colour);
        style.outline = hex(0x062433);
        style.outlineWidth = 1.6;
        // Depends on the typeface chosen above, so it has to come after that; only the Cjk face
        // gets the extra stroke.
        style.embolden = style.typeface == Typeface::Cjk ? 0.7 : 0;
        text(cr, label, w / 2, h / 2, style);
    };
}

}  // namespace assetgen::art
