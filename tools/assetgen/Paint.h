#pragma once

#include <cairo.h>

#include <string>

#include "FontFaces.h"

// Drawing primitives shared by every painter. All coordinates are points, y down (cairo's).
namespace assetgen::paint {

struct Rgb {
    double r, g, b;
};

// A colour from 0xRRGGBB.
Rgb hex(unsigned rgb);
// `colour` moved towards white (amount > 0) or black (amount < 0), amount in −1 … 1.
Rgb shade(const Rgb& colour, double amount);
void setColour(cairo_t* cr, const Rgb& colour, double alpha = 1.0);

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// Regular star centred on (cx, cy) with `points` tips.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void diamondPath(cairo_t* cr, double cx, double cy, double w, double h);
void trianglePath(cairo_t* cr, double cx, double cy, double size);
void dropPath(cairo_t* cr, double cx, double cy, double size);

// Fills the current path with a vertical gradient from `top` to `bottom` between y0 and y1.
void fillVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha = 1.0,
                  bool preserve = false);
// Fills the current path with a radial gradient from `inner` on the circle (x0, y0, r0) to `outer` on
// the circle (x1, y1, r1).
void fillRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                const Rgb& inner, const Rgb& outer, bool preserve = false);
void strokeColour(cairo_t* cr, const Rgb& colour, double width, double alpha = 1.0, bool preserve = false);
// Strokes the current path `width` wide with a vertical gradient from `top` to `bottom` between y0 and y1.
void strokeVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double width);
// A soft radial glow of `colour` fading out at `radius`.
void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& colour, double alpha);
// The white sheen on the upper half of a rounded shape.
void gloss(cairo_t* cr, double x, double y, double w, double h, double radius, double alpha = 0.45);

// A glossy rounded plate, the base of panels, plates and buttons.
void plate(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& fill,
           const Rgb& rim, double rimWidth);
// A glossy round button of diameter `size` centred in a size × size frame; `pressed` darkens it.
void roundButton(cairo_t* cr, double size, const Rgb& fill, bool pressed);
// A glossy pill button filling w × h; `pressed` darkens it.
void pillButton(cairo_t* cr, double w, double h, const Rgb& fill, bool pressed);
// A transparent soap bubble of diameter `size` centred on (cx, cy).
void bubble(cairo_t* cr, double cx, double cy, double size, double alpha = 1.0);
// A gold coin of diameter `size` centred on (cx, cy); `squash` 0 … 1 narrows it (spinning).
void coin(cairo_t* cr, double cx, double cy, double size, double squash = 1.0);
// Rays of light around (cx, cy) out to `radius`.
void rays(cairo_t* cr, double cx, double cy, double radius, int count, const Rgb& colour, double alpha);

enum class TextAlign { Left, Centre, Right };
struct TextStyle {
    Typeface typeface = Typeface::SansBold;
    double size = 16;
    Rgb top = {1, 1, 1};
    Rgb bottom = {1, 1, 1};
    Rgb outline = {0, 0, 0};
    double outlineWidth = 0;
    double shadowAlpha = 0;
    double embolden = 0;  // extra stroke in the fill colours, for typefaces without a bold face
};
// Draws one line of UTF-8 text with its baseline centred vertically on `cy`; returns its width.
double text(cairo_t* cr, const std::string& utf8, double x, double cy, const TextStyle& style,
            TextAlign align = TextAlign::Centre);
// Width of a line of text in the style.
double textWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style);

}  // namespace assetgen::paint
