/*
 * Renders line charts and histograms to PNG through cairo, with glyphs from one FreeType face. The
 * constructor opens that face, and both chart routines return false before creating a surface if
 * this failed. Otherwise they scan the data for the axis ranges, create a surface and a context,
 * and build a Frame that maps values to pixels. The axes go first because they paint the
 * background, then come the data and the legend. Colour, dash and line width stay set in the
 * context from one step to the next, and save writes the surface and releases it.
 */
#include "ChartPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace balance {

namespace {

// Picture size in pixels; both charts subtract their margins from it.
constexpr int kWidth = 900;
constexpr int kHeight = 480;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Channels run from 0 to 1, as cairo takes them.
struct Colour {
    double r, g, b;
};

// One colour a bot, in the order of the run's bots.
const Colour kSeriesColours[] = {{0.85, 0.33, 0.10}, {0.00, 0.45, 0.74}, {0.20, 0.63, 0.17},
                                 {0.49, 0.18, 0.56}, {0.93, 0.69, 0.13}, {0.30, 0.75, 0.93},
                                 {0.64, 0.08, 0.18}, {0.40, 0.40, 0.40}};

// Wraps around after eight series, so index 8 gets the first colour again. Plot and legend both
// look colours up by series index, which keeps them matched.
const Colour& colourOf(std::size_t index) {
    return kSeriesColours[index % (sizeof kSeriesColours / sizeof kSeriesColours[0])];
}

// A round step for an axis spanning `range` with about `ticks` marks.
double niceStep(double range, int ticks) {
    // The range must be above zero for the logarithm to be finite.
    const double raw = range / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The first factor that reaches the raw step wins, so the step is never finer than asked for:
    // range 1300 with 6 ticks gives raw 216.7, power 100 and step 250.
    for (double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (raw <= factor * power) {
            return factor * power;
        }
    }
    // Raw steps above five powers end here: 4300 over 6 ticks is 716.7, which becomes 1000.
    return 10.0 * power;
}

std::string number(double value) {
    char text[32];
    // Thousands as "k" past five digits, so that a tick's number stays clear of the axis title.
    if (std::fabs(value) >= 100000) {
        // 250000 reads "250k", while 50000 is still written out.
        std::snprintf(text, sizeof text, "%.0fk", value / 1000);
    } else {
        std::snprintf(text, sizeof text, "%.0f", value);
    }
    return text;
}

}  // namespace

ChartPainter::ChartPainter() {
    // Both early returns leave cairoFace_ null, which is what ready() tests, so the object still
    // exists but draws nothing.
    if (FT_Init_FreeType(&library_) != 0) {
        std::fprintf(stderr, "balance: FreeType does not start; no plots\n");
        library_ = nullptr;
        return;
    }
    if (FT_New_Face(library_, kFontFile, 0, &face_) != 0) {
        std::fprintf(stderr, "balance: cannot open the font %s (install fonts-dejavu-core); no plots\n",
                     kFontFile);
        face_ = nullptr;
        return;
    }
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    // cairo may hold the font face in its caches after we let go of it: it closes the FreeType face
    // itself when it finally drops it. The FreeType library stays open for the same reason.
    static cairo_user_data_key_t faceKey;
    // cairo identifies user data by the key's address, hence a static key. The callback runs once
    // the last reference to the cairo face is gone.
    cairo_font_face_set_user_data(cairoFace_, &faceKey, face_,
                                  [](void* face) { FT_Done_Face(static_cast<FT_Face>(face)); });
}

ChartPainter::~ChartPainter() {
    // Drops only this object's reference. face_ must not be closed here as well, since the
    // callback set in the constructor does that.
    if (cairoFace_) {
        cairo_font_face_destroy(cairoFace_);
    }
}

void ChartPainter::drawText(cairo_t* cr, const std::string& text, double x, double y, double size,
                            double alignX, double alignY) const {
    cairo_set_font_face(cr, cairoFace_);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Bearings lead from the pen origin to the ink, so they are taken off first. With y_bearing
    // -9, height 9 and alignY 0.5 the baseline lands 4.5 below y.
    cairo_move_to(cr, x - extents.x_bearing - alignX * extents.width,
                  y - extents.y_bearing - alignY * extents.height);
    cairo_show_text(cr, text.c_str());
}

void ChartPainter::drawAxes(cairo_t* cr, const Frame& frame, const std::string& title,
                            const std::string& xTitle, double xStep, const std::string& yTitle, double yStep,
                            bool percent) const {
    // Covers the whole picture in white, so anything drawn before this call would be lost.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    drawText(cr, title, frame.left + frame.width / 2, 14, 18, 0.5, 0);

    cairo_set_line_width(cr, 1);
    // Starts at the first multiple of the step inside the range. The small tolerance keeps the top
    // mark when repeated addition lands a hair above yHigh.
    for (double value = std::ceil(frame.yLow / yStep) * yStep; value <= frame.yHigh + 1e-9; value += yStep) {
        // A line one pixel wide centred on a half coordinate fills one pixel row; on a whole one
        // it would blur over two.
        const double y = std::round(frame.y(value)) + 0.5;
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, frame.left, y);
        cairo_line_to(cr, frame.left + frame.width, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        drawText(cr, number(value) + (percent ? "%" : ""), frame.left - 8, y, 12, 1, 0.5);
    }
    // The level axis begins half a level early, so a low end of 0.5 with step 10 puts the first
    // mark at 10.
    for (double value = std::ceil(frame.xLow / xStep) * xStep; value <= frame.xHigh + 1e-9; value += xStep) {
        const double x = std::round(frame.x(value)) + 0.5;
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        cairo_move_to(cr, x, frame.top + frame.height);
        cairo_line_to(cr, x, frame.top + frame.height + 5);
        cairo_stroke(cr);
        drawText(cr, number(value), x, frame.top + frame.height + 9, 12, 0.5, 0);
    }
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_rectangle(cr, frame.left + 0.5, frame.top + 0.5, frame.width, frame.height);
    cairo_stroke(cr);
    drawText(cr, xTitle, frame.left + frame.width / 2, frame.top + frame.height + 30, 13, 0.5, 0);
    // The quarter turn makes the title read upwards, centred on the plot's height. Save and
    // restore keep the turn from reaching later drawing.
    cairo_save(cr);
    cairo_translate(cr, 16, frame.top + frame.height / 2);
    cairo_rotate(cr, -M_PI / 2);
    drawText(cr, yTitle, 0, 0, 13, 0.5, 0);
    cairo_restore(cr);
}

void ChartPainter::drawLegend(cairo_t* cr, const Frame& frame, const std::vector<Series>& series) const {
    // In the margin right of the plot, where no line runs.
    const double boxWidth = 150;
    // This is the box's right edge: 70 + 640 + 10 + 150 = 870 in the charts here, inside the 900
    // pixel picture.
    const double x = frame.left + frame.width + 10 + boxWidth;
    const double y = frame.top;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_rectangle(cr, x - boxWidth, y, boxWidth, 8 + 20.0 * series.size());
    // Keeps the rectangle as the current path, so that the stroke below outlines the same box.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const Colour& colour = colourOf(i);
        const double rowY = y + 14 + 20.0 * i;
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x - boxWidth + 10, rowY);
        cairo_line_to(cr, x - boxWidth + 34, rowY);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        drawText(cr, series[i].name, x - boxWidth + 42, rowY, 13, 0, 0.5);
    }
}

// Takes over the caller's surface reference and releases it whether or not the write succeeds.
// Callers destroy their context first, as it holds a reference too.
bool ChartPainter::save(cairo_surface_t* surface, const std::string& path) const {
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "balance: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool ChartPainter::shareByLevel(const std::string& path, const std::string& title, const std::string& yTitle,
                                int firstLevel, const std::vector<Series>& series) const {
    return lines(path, title, yTitle, firstLevel, series, true, {});
}

bool ChartPainter::valueByLevel(const std::string& path, const std::string& title, const std::string& yTitle,
                                int firstLevel, const std::vector<Series>& series,
                                const std::vector<int>& markedLevels) const {
    return lines(path, title, yTitle, firstLevel, series, false, markedLevels);
}

bool ChartPainter::lines(const std::string& path, const std::string& title, const std::string& yTitle,
                         int firstLevel, const std::vector<Series>& series, bool percent,
                         const std::vector<int>& markedLevels) const {
    if (!ready()) {
        return false;
    }
    // Series may differ in length; the longest one sets the level range.
    std::size_t levels = 0;
    double highest = 0;
    for (const Series& line : series) {
        levels = std::max(levels, line.values.size());
        for (double value : line.values) {
            highest = std::max(highest, value);
        }
    }
    // Shares are scaled to percent on a fixed axis from 0 to 100, so such charts compare at a
    // glance. Other values get an axis fitted to the highest.
    const double scale = percent ? 100.0 : 1.0;
    double yHigh = 100;
    double yStep = 20;
    if (!percent) {
        // The floor of 1 covers empty or all-zero data, and the next line keeps at least one step
        // of height, so Frame does not divide by zero. A highest value of 4300 gives step 1000 and
        // top 5000.
        yStep = niceStep(std::max(1.0, highest), 6);
        yHigh = std::max(yStep, std::ceil(highest / yStep) * yStep);
    }
    // Converts to double before subtracting, so that no levels gives -1 and not a huge unsigned
    // number. The span is at least one level.
    const double lastLevel = firstLevel + std::max<double>(1, static_cast<double>(levels) - 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // Half a level of room at each side keeps the end dots off the border. The right margin of 190
    // pixels holds the legend.
    const Frame frame{70, 44, kWidth - 260.0, kHeight - 110.0, firstLevel - 0.5, lastLevel + 0.5, 0, yHigh};
    drawAxes(cr, frame, title, "level", niceStep(lastLevel - firstLevel + 1, 12), yTitle, yStep, percent);

    const double dashes[] = {5, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 1);
    for (int level : markedLevels) {
        // Nothing clips to the plot area, so a mark outside the range would run into the margins.
        if (level < firstLevel || level > lastLevel) {
            continue;
        }
        const double x = std::round(frame.x(level)) + 0.5;
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        cairo_move_to(cr, x, frame.top);
        cairo_line_to(cr, x, frame.top + frame.height);
        cairo_stroke(cr);
        drawText(cr, number(level), x + 3, frame.top + 4, 11, 0, 0);
    }
    // Back to solid lines; otherwise the series and the legend would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);

    // Dots only while they stay apart.
    const bool dots = levels <= 60;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const Colour& colour = colourOf(i);
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_set_line_width(cr, levels <= 60 ? 2.5 : 1.8);
        for (std::size_t k = 0; k < series[i].values.size(); ++k) {
            const double x = frame.x(firstLevel + static_cast<double>(k));
            const double y = frame.y(scale * series[i].values[k]);
            if (k == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
        // Stroking also clears the path, so the first dot is not joined to the line's end.
        cairo_stroke(cr);
        for (std::size_t k = 0; dots && k < series[i].values.size(); ++k) {
            cairo_arc(cr, frame.x(firstLevel + static_cast<double>(k)), frame.y(scale * series[i].values[k]),
                      3, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    drawLegend(cr, frame, series);
    cairo_destroy(cr);
    return save(surface, path);
}

bool ChartPainter::distribution(const std::string& path, const std::string& title,
                                const std::vector<Series>& series, double marker,
                                const std::string& markerLabel) const {
    if (!ready()) {
        return false;
    }
    // Starting from the marker keeps its line inside the plot even when every score is lower.
    double high = marker;
    for (const Series& one : series) {
        for (double value : one.values) {
            high = std::max(high, value);
        }
    }
    const double binWidth = niceStep(high, 30);
    // The extra bin holds the highest value itself: 3000 with bins of 100 falls in bin 30, so 31
    // are needed.
    const int bins = static_cast<int>(std::floor(high / binWidth)) + 1;
    std::vector<std::vector<double>> shares(series.size(), std::vector<double>(bins, 0));
    // Keeps the height above zero for niceStep when no series has values.
    double tallest = 0.05;
    for (std::size_t i = 0; i < series.size(); ++i) {
        for (double value : series[i].values) {
            const int bin =
                std::clamp(static_cast<int>(std::floor(std::max(0.0, value) / binWidth)), 0, bins - 1);
            // Each series adds up to 100 whatever its size, so bots with different board counts
            // compare; with 4 values each adds 25.
            shares[i][bin] += 100.0 / static_cast<double>(series[i].values.size());
        }
        for (double share : shares[i]) {
            tallest = std::max(tallest, share);
        }
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // Rounds up to a whole step: a tallest share of 23 has step 5 and gives 25.
    const double yHigh = std::ceil(tallest / niceStep(tallest, 5)) * niceStep(tallest, 5);
    const Frame frame{70, 44, kWidth - 260.0, kHeight - 110.0, 0, bins * binWidth, 0, yHigh};
    drawAxes(cr, frame, title, "level score (points + end bonus)", niceStep(bins * binWidth, 10),
             "share of boards", niceStep(yHigh, 5), true);

    for (std::size_t i = 0; i < series.size(); ++i) {
        const Colour& colour = colourOf(i);
        // The outline starts and ends on the baseline, so the fill covers the area under the
        // steps. Two points a bin draw its flat top.
        cairo_move_to(cr, frame.x(0), frame.y(0));
        for (int bin = 0; bin < bins; ++bin) {
            cairo_line_to(cr, frame.x(bin * binWidth), frame.y(shares[i][bin]));
            cairo_line_to(cr, frame.x((bin + 1) * binWidth), frame.y(shares[i][bin]));
        }
        cairo_line_to(cr, frame.x(bins * binWidth), frame.y(0));
        // Mostly transparent, so that overlapping histograms show through each other.
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.18);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    const double markerX = std::round(frame.x(marker)) + 0.5;
    const double dashes[] = {6, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, markerX, frame.top);
    cairo_line_to(cr, markerX, frame.top + frame.height);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    drawText(cr, markerLabel, markerX + 5, frame.top + 6, 12, 0, 0);
    drawLegend(cr, frame, series);
    cairo_destroy(cr);
    return save(surface, path);
}

}  // namespace balance
