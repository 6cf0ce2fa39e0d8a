#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace balance {

// Draws the report's charts into PNG files with cairo: lines of shares by level, and score
// distributions. Text is set in DejaVu Sans read straight from its Debian font file, so that no font
// configuration changes the pictures.
class ChartPainter {
public:
    // One bot's line or distribution.
    struct Series {
        std::string name;
        std::vector<double> values;
    };

    ChartPainter();
    ~ChartPainter();
    ChartPainter(const ChartPainter&) = delete;
    ChartPainter& operator=(const ChartPainter&) = delete;

    // Whether the font opened; without it nothing is drawn.
    bool ready() const { return cairoFace_ != nullptr; }

    // Shares from 0 to 1 (each series one value a level from `firstLevel` on) as lines, in percent, with
    // `yTitle` saying what they are shares of.
    bool shareByLevel(const std::string& path, const std::string& title, const std::string& yTitle,
                      int firstLevel, const std::vector<Series>& series) const;
    // Values from 0 up (each series one value a level) as lines, with dashed marks at `markedLevels`.
    bool valueByLevel(const std::string& path, const std::string& title, const std::string& yTitle,
                      int firstLevel, const std::vector<Series>& series,
                      const std::vector<int>& markedLevels) const;
    // Histograms of each series' values, with a marked line at `marker` (the level's increment).
    bool distribution(const std::string& path, const std::string& title, const std::vector<Series>& series,
                      double marker, const std::string& markerLabel) const;

private:
    // The plot area inside the picture, and the value ranges it shows.
    struct Frame {
        double left, top, width, height;
        double xLow, xHigh, yLow, yHigh;
        double x(double value) const { return left + (value - xLow) / (xHigh - xLow) * width; }
        double y(double value) const { return top + height - (value - yLow) / (yHigh - yLow) * height; }
    };

    void drawText(cairo_t* cr, const std::string& text, double x, double y, double size, double alignX,
                  double alignY) const;
    void drawAxes(cairo_t* cr, const Frame& frame, const std::string& title, const std::string& xTitle,
                  double xStep, const std::string& yTitle, double yStep, bool percent) const;
    bool lines(const std::string& path, const std::string& title, const std::string& yTitle, int firstLevel,
               const std::vector<Series>& series, bool percent, const std::vector<int>& markedLevels) const;
    void drawLegend(cairo_t* cr, const Frame& frame, const std::vector<Series>& series) const;
    bool save(cairo_surface_t* surface, const std::string& path) const;

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
};

}  // namespace balance
