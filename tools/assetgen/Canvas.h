#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// One cairo image surface sized in points and drawn at `pixelsPerPoint` (2 for "-hd" art), so every
// painter works in the design's point units.
class Canvas {
public:
    Canvas(double widthPoints, double heightPoints, double pixelsPerPoint = 2.0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return cr_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // The pixels as straight-alpha RGBA8888, rows top to bottom (cairo keeps them premultiplied).
    std::vector<std::uint8_t> straightRgba() const;
    // Writes the surface as a PNG file; false when the file cannot be written.
    bool writePng(const std::string& path) const;

private:
    int pixelWidth_;
    int pixelHeight_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Writes straight RGBA8888 pixels as a PNG file through cairo; false when it cannot.
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace assetgen
