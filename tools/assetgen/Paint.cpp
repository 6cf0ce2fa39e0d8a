/*
 * Vector drawing helpers on top of cairo, from colours and outlines up to finished buttons, coins
 * and text. The functions ending in Path only append a closed outline to the current path; the
 * fill and stroke helpers then paint it and use it up, unless asked to preserve it for a further
 * step. Larger pieces stack such layers from back to front, so the order of calls decides what
 * covers what. Gradients are created, set as source and destroyed at once or after painting, since
 * the context holds its own reference.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace assetgen::paint {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Splits 0xRRGGBB into fractions: 0xfff1a0 gives about 1.0, 0.945 and 0.627.
Rgb hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// Takes an amount from -1 to 1: above zero it blends towards white, below zero it scales towards
// black. A channel of 0.5 becomes 0.59 at 0.18 and 0.39 at -0.22.
Rgb shade(const Rgb& c, double amount) {
    if (amount >= 0) {
        return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount};
    }
    const double keep = 1 + amount;
    return {c.r * keep, c.g * keep, c.b * keep};
}

void setColour(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is held to half the shorter side, so opposite corners cannot overlap and callers
    // may ask for more than fits.
    const double r = std::min({radius, w / 2, h / 2});
    // Starting a new sub-path keeps cairo_arc from drawing a line from an earlier point to the
    // first corner. Between the corners that same joining line is wanted: it forms the straight
    // edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // The angle -kPi / 2 points up, as y grows downwards. Corners alternate between the two
        // radii: five points give ten corners, 36 degrees apart.
        const double a = -kPi / 2 + rotation + i * kPi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Runs from the bottom tip up the left side to the notch at cy - 0.25 * s, then back down the
// right side with mirrored control points. A change to one half must be mirrored in the other.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx - 0.1 * s, cy + 0.35 * s, cx - 0.55 * s, cy + 0.05 * s, cx - 0.5 * s, cy - 0.2 * s);
    cairo_curve_to(cr, cx - 0.45 * s, cy - 0.5 * s, cx - 0.1 * s, cy - 0.52 * s, cx, cy - 0.25 * s);
    cairo_curve_to(cr, cx + 0.1 * s, cy - 0.52 * s, cx + 0.45 * s, cy - 0.5 * s, cx + 0.5 * s, cy - 0.2 * s);
    cairo_curve_to(cr, cx + 0.55 * s, cy + 0.05 * s, cx + 0.1 * s, cy + 0.35 * s, cx, cy + 0.45 * s);
    cairo_close_path(cr);
}

void diamondPath(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy);
    cairo_close_path(cr);
}

void trianglePath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - 0.5 * s);
    cairo_line_to(cr, cx + 0.55 * s, cy + 0.42 * s);
    cairo_line_to(cr, cx - 0.55 * s, cy + 0.42 * s);
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - 0.55 * s);
    cairo_curve_to(cr, cx + 0.15 * s, cy - 0.3 * s, cx + 0.42 * s, cy - 0.05 * s, cx + 0.42 * s,
                   cy + 0.18 * s);
    // The half circle begins where the right-hand curve ended and passes through the bottom to the
    // left, so its centre and radius must agree with the end points of both curves.
    cairo_arc(cr, cx, cy + 0.18 * s, 0.42 * s, 0, kPi);
    cairo_curve_to(cr, cx - 0.42 * s, cy - 0.05 * s, cx - 0.15 * s, cy - 0.3 * s, cx, cy - 0.55 * s);
    cairo_close_path(cr);
}

// y0 and y1 place the gradient, not the shape. Parts of the path beyond them take the nearer end
// colour, which text() relies on for strokes below the baseline.
void fillVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha,
                  bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                const Rgb& inner, const Rgb& outer, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1);
    cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, p);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

void strokeColour(cairo_t* cr, const Rgb& colour, double width, double alpha, bool preserve) {
    setColour(cr, colour, alpha);
    cairo_set_line_width(cr, width);
    if (preserve) {
        cairo_stroke_preserve(cr);
    } else {
        cairo_stroke(cr);
    }
}

void strokeVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double width) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// The middle stop has 45 percent of the alpha at 45 percent of the radius, where a straight fade
// would have 55, so the light gathers near the centre.
void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The highlight ends at half the height, exactly where its gradient has faded to 0.02, so its
// lower edge hardly shows.
void gloss(cairo_t* cr, double x, double y, double w, double h, double radius, double alpha) {
    cairo_save(cr);
    roundedRectPath(cr, x + w * 0.06, y + h * 0.05, w * 0.88, h * 0.45, radius * 0.8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void plate(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& fill,
           const Rgb& rim, double rimWidth) {
    // A stroke is centred on its path, so insetting by half the rim puts the rim's outer edge on
    // the given bounds.
    const double inset = rimWidth / 2;
    // A soft drop shadow keeps plates readable over the busy water.
    roundedRectPath(cr, x + inset, y + inset + rimWidth * 0.6, w - 2 * inset, h - 2 * inset, radius);
    setColour(cr, hex(0x021018), 0.35);
    cairo_fill(cr);
    // The body is shorter than its shadow by 0.6 of the rim. With h = 100 and a rim of 10, the
    // path runs from 5 to 89 and the rim reaches 94, leaving a band below it where the shadow
    // shows.
    roundedRectPath(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset - rimWidth * 0.6, radius);
    fillVertical(cr, shade(fill, 0.18), shade(fill, -0.22), y, y + h, 1.0, true);
    strokeColour(cr, rim, rimWidth);
    // The height passed on is capped at 60, so on tall plates the gloss stays a band near the top
    // instead of spreading over half the plate. Plates over 80 high also get a weaker one.
    gloss(cr, x + rimWidth, y + rimWidth, w - 2 * rimWidth, std::min(h - 2 * rimWidth - rimWidth * 0.6, 60.0),
          radius, h > 80 ? 0.12 : 0.28);
}

void roundButton(cairo_t* cr, double size, const Rgb& fill, bool pressed) {
    const double c = size / 2;
    // The margin leaves room for rim and shadow: at size 100 the radius is 44, the rim reaches
    // 46.5 from the centre and the shadow ends at 97.
    const double r = size / 2 - size * 0.06;
    const Rgb base = pressed ? shade(fill, -0.25) : fill;
    cairo_arc(cr, c, c + size * 0.03, r, 0, 2 * kPi);
    setColour(cr, hex(0x021018), 0.4);
    cairo_fill(cr);
    // The path is kept after the fill so that the rim follows the same circle. The small inner
    // circle of the gradient sits up and to the left, which makes the light seem to come from
    // there.
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    fillRadial(cr, c - r * 0.3, c - r * 0.4, r * 0.1, c, c, r * 1.1, shade(base, 0.35), shade(base, -0.35),
               true);
    strokeColour(cr, hex(0xf4fbff), size * 0.05, pressed ? 0.6 : 0.9);
    cairo_save(cr);
    // The highlight is the overlap of two circles: the clip keeps it inside the rim, and the
    // second circle, centred higher, gives it a curved lower edge.
    cairo_arc(cr, c, c, r * 0.86, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_arc(cr, c, c - r * 0.55, r * 0.8, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, c - r, 0, c);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, pressed ? 0.25 : 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void pillButton(cairo_t* cr, double w, double h, const Rgb& fill, bool pressed) {
    const Rgb base = pressed ? shade(fill, -0.25) : fill;
    // The floor keeps the rim visible on small buttons: a height of 20 would give 1.4 and gets
    // 1.5, while 40 gives 2.8.
    const double rim = std::max(1.5, h * 0.07);
    plate(cr, 0, 0, w, h, h / 2, base, hex(0xf4fbff), rim);
}

void bubble(cairo_t* cr, double cx, double cy, double size, double alpha) {
    const double r = size / 2 * 0.94;
    // Opacity climbs from 0.04 in the middle to 0.55 at the edge, so the bubble looks hollow and
    // the background shows through. Every layer is multiplied by `alpha`, which fades the whole
    // bubble evenly.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.95, 1, 0.04 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.6, 0.9, 1, 0.16 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 1, 1, 0.55 * alpha);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    strokeColour(cr, hex(0xe8fbff), std::max(0.6, size * 0.018), 0.8 * alpha);
    // A bright window highlight and a small secondary glint.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.42, cy - r * 0.45);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, r * 0.26, 0, 2 * kPi);
    // Restoring resets the rotation and scaling but not the path, which keeps the tilted ellipse
    // already added to it. The fill below therefore paints that ellipse.
    cairo_restore(cr);
    setColour(cr, hex(0xffffff), 0.85 * alpha);
    cairo_fill(cr);
    cairo_arc(cr, cx + r * 0.45, cy + r * 0.42, r * 0.07, 0, 2 * kPi);
    setColour(cr, hex(0xffffff), 0.6 * alpha);
    cairo_fill(cr);
}

void coin(cairo_t* cr, double cx, double cy, double size, double squash) {
    const double r = size / 2 * 0.92;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // `squash` narrows the coin as if it were turning, 1 being face on. The floor of 0.08 leaves a
    // thin edge and keeps the scale from reaching zero, which cairo rejects as an invalid matrix.
    cairo_scale(cr, std::max(0.08, squash), 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_linear(-r, -r, r, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.98, 0.76, 0.16);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.78, 0.48, 0.05);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColour(cr, hex(0x8a4b00));
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, r * 0.68, 0, 2 * kPi);
    setColour(cr, hex(0xb86e00), 0.7);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    // A shell emblem: the reef's coin.
    starPath(cr, 0, 0, r * 0.45, r * 0.2, 5);
    setColour(cr, hex(0xfff3b0), 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
}

void rays(cairo_t* cr, double cx, double cy, double radius, int count, const Rgb& c, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, radius * 0.05, 0, 0, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    for (int i = 0; i < count; ++i) {
        const double a = i * 2 * kPi / count;
        // Each ray fills 45 percent of its share of the circle: with 12 rays the share is 30
        // degrees and the ray 13.5. All the wedges form one path, filled once with the shared
        // fading gradient.
        const double half = kPi / count * 0.45;
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, radius, a - half, a + half);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

namespace {

// Takes the face from the calling thread's own set. It changes the context's font, so both callers
// wrap it in save and restore.
void selectFont(cairo_t* cr, const TextStyle& style) {
    cairo_set_font_face(cr, FontFaces::forThisThread().cairoFace(style.typeface));
    cairo_set_font_size(cr, style.size);
}

}  // namespace

// Returns the advance, not the inked width, so an outline is not counted; digitStrip() adds it
// separately. text() returns the same measure.
double textWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
    cairo_save(cr);
    selectFont(cr, style);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_restore(cr);
    return extents.x_advance;
}

double text(cairo_t* cr, const std::string& utf8, double x, double cy, const TextStyle& style,
            TextAlign align) {
    cairo_save(cr);
    selectFont(cr, style);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double left = x;
    if (align == TextAlign::Centre) {
        left = x - extents.x_advance / 2;
    } else if (align == TextAlign::Right) {
        left = x - extents.x_advance;
    }
    // Centres the box of ascent and descent on cy, then lifts it by 8 percent of the ascent. With
    // cy 50, ascent 20 and descent 5 the baseline is 50 + 7.5 - 1.6 = 55.9. The font's metrics are
    // used rather than the text's, so different strings at one cy share a baseline.
    const double baseline = cy + (font.ascent - font.descent) / 2 - font.ascent * 0.08;
    if (style.shadowAlpha > 0) {
        cairo_move_to(cr, left, baseline + style.size * 0.08);
        cairo_text_path(cr, utf8.c_str());
        setColour(cr, hex(0x02121c), style.shadowAlpha);
        cairo_fill(cr);
    }
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, utf8.c_str());
    // The outline goes down before the fill and at twice the width, because half of the stroke
    // falls inside the glyph and is then covered. A width of 4 strokes 8 and leaves 4 showing.
    if (style.outlineWidth > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        strokeColour(cr, style.outline, style.outlineWidth * 2, 1.0, true);
    }
    fillVertical(cr, style.top, style.bottom, baseline - font.ascent * 0.8, baseline, 1.0,
                 style.embolden > 0);
    // The extra stroke reuses the fill's gradient and its preserved path, so the glyph grows by
    // half of `embolden` on each side without a visible seam, covering that much of the outline.
    if (style.embolden > 0) {
        strokeVertical(cr, style.top, style.bottom, baseline - font.ascent * 0.8, baseline, style.embolden);
    }
    cairo_restore(cr);
    return extents.x_advance;
}

}  // namespace assetgen::paint
