// Character maps of digits: the head-up display, the flying scores and the prices.
#include <string>

#include "Art.h"
#include "Paint.h"

namespace assetgen::art {

using namespace paint;

Painter digitStrip(unsigned top, unsigned bottom, unsigned outline, double face) {
    return [top, bottom, outline, face](cairo_t* cr, double w, double h) {
        const int cells = 12;
        const double cell = w / cells;
        TextStyle style;
        style.typeface = Typeface::SansBold;
        style.top = hex(top);
        style.bottom = hex(bottom);
        style.outline = hex(outline);
        style.outlineWidth = h * 0.07 * face / 0.95;
        style.size = h * face;
        for (int i = 0; i < cells; ++i) {
            const double cx = i * cell + cell / 2;
            cairo_save(cr);
            cairo_rectangle(cr, i * cell, 0, cell, h);
            cairo_clip(cr);
            if (i == 1) {
                // The game writes "/" for the minus of a price taken off the balance.
                roundedRectPath(cr, cx - cell * 0.32, h * 0.45, cell * 0.64, h * 0.13, h * 0.05);
                setColour(cr, hex(outline));
                cairo_set_line_width(cr, style.outlineWidth * 2);
                cairo_stroke_preserve(cr);
                fillVertical(cr, hex(top), hex(bottom), h * 0.45, h * 0.58);
            } else {
                const std::string glyph(1, static_cast<char>('.' + i));
                // Narrow cells squeeze the digit sideways rather than let it spill over.
                const double natural = textWidth(cr, glyph, style) + style.outlineWidth * 2;
                const double squeeze = natural > cell * 0.98 ? cell * 0.98 / natural : 1.0;
                cairo_translate(cr, cx, 0);
                cairo_scale(cr, squeeze, 1);
                text(cr, glyph, 0, h * 0.5, style);
            }
            cairo_restore(cr);
        }
    };
}

}  // namespace assetgen::art
