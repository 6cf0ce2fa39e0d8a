/*
 * Moves pixels between cairo's premultiplied ARGB words and PNG files or plain RGBA bytes. A
 * canvas owns a surface and a context scaled from points to pixels; painters draw through the
 * context, then straightRgba or writePng reads the result. writeRgbaPng goes the other way,
 * premultiplying straight bytes into a temporary surface that cairo encodes.
 */
#include "Canvas.h"

#include <cmath>
#include <cstring>

namespace assetgen {

// Members initialise in declaration order, so both sizes must stay declared before surface_, and
// surface_ before cr_.
Canvas::Canvas(double widthPoints, double heightPoints, double pixelsPerPoint)
    : pixelWidth_(static_cast<int>(std::lround(widthPoints * pixelsPerPoint))),
      pixelHeight_(static_cast<int>(std::lround(heightPoints * pixelsPerPoint))),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_)),
      cr_(cairo_create(surface_)) {
    cairo_scale(cr_, pixelsPerPoint, pixelsPerPoint);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::vector<std::uint8_t> Canvas::straightRgba() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4);
    for (int y = 0; y < pixelHeight_; ++y) {
        // The stride is in bytes and may exceed four per pixel, so source rows are found by it
        // while the output is packed.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * pixelWidth_ * 4;
        for (int x = 0; x < pixelWidth_; ++x) {
            const std::uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            unsigned r = (argb >> 16) & 0xff;
            unsigned g = (argb >> 8) & 0xff;
            unsigned b = argb & 0xff;
            // Undoes the premultiplication with rounding: red 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. Alpha 0 would divide by zero, and 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[x * 4 + 0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            out[x * 4 + 1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            out[x * 4 + 2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            out[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return rgba;
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// `rgba` must hold at least width × height × 4 bytes.
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        const std::uint8_t* in = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned a = in[x * 4 + 3];
            // Premultiplies with rounding: 128 at alpha 128 gives 16511 / 255 = 64, which
            // straightRgba turns back into 128.
            const unsigned r = (in[x * 4 + 0] * a + 127) / 255;
            const unsigned g = (in[x * 4 + 1] * a + 127) / 255;
            const unsigned b = (in[x * 4 + 2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written directly, so cairo must be told before it reads the surface again.
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace assetgen
