/*
 * Makes and checks RGBA pictures held as flat byte vectors, where pixel (x, y) starts at byte (y *
 * width + x) * 4. One function paints a test texture, one samples such texels through a grid's
 * corners into a reference frame on the processor, and one counts how many pixels of a drawing
 * stray from a reference. They share no state, so a caller passes the result of one to the next.
 */
#include "support/PixelCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The bytes are widened to int before subtracting, so 250 against 255 gives -5 rather than
// wrapping, and passes at a tolerance of 5.
bool near(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
    for (int channel = 0; channel < 4; ++channel) {
        if (std::abs(a[channel] - b[channel]) > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::size_t pixelsBeyondOnePixel(const std::vector<std::uint8_t>& actual,
                                 const std::vector<std::uint8_t>& expected, int width, int height,
                                 int channelTolerance) {
    // Mismatched sizes return one more than the pixels in `actual`, a count no real comparison
    // reaches and never zero, even when `actual` is empty.
    if (actual.size() != expected.size() || actual.size() != static_cast<std::size_t>(width) * height * 4) {
        return actual.size() / 4 + 1;
    }
    std::size_t beyond = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* mine = &actual[(static_cast<std::size_t>(y) * width + x) * 4];
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int ex = x + dx;
                    const int ey = y + dy;
                    // Neighbours outside the frame are skipped, so a corner pixel has four
                    // candidates instead of nine.
                    if (ex >= 0 && ey >= 0 && ex < width && ey < height) {
                        matched = near(mine, &expected[(static_cast<std::size_t>(ey) * width + ex) * 4],
                                       channelTolerance);
                    }
                }
            }
            beyond += matched ? 0 : 1;
        }
    }
    return beyond;
}

namespace {

// The cell whose span between edges i and i + 1 (either way round) holds `centre`, or -1.
template <typename Edge>
int cellOf(float centre, int count, Edge edge) {
    for (int i = 0; i < count; ++i) {
        const float a = std::fmin(edge(i), edge(i + 1));
        const float b = std::fmax(edge(i), edge(i + 1));
        // The span is half-open, so a centre on a shared edge falls in one cell: with edges 0, 4,
        // 8, centre 4 gives cell 1. A cell of no width holds nothing, which keeps zero out of the
        // divisions in exactGridFrame.
        if (centre >= a && centre < b) {
            return i;
        }
    }
    return -1;
}

}  // namespace

std::vector<std::uint8_t> exactGridFrame(const std::vector<engine::Vertex>& corners, int columns, int rows,
                                         const std::vector<std::uint8_t>& texels, int textureWidth,
                                         int textureHeight, int width, int height,
                                         engine::Color4B background) {
    std::vector<std::uint8_t> frame;
    frame.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        frame.insert(frame.end(), {background.r, background.g, background.b, background.a});
    }
    auto at = [&](int c, int r) -> const engine::Vertex& { return corners[r * (columns + 1) + c]; };
    std::vector<int> columnOf(width);
    for (int px = 0; px < width; ++px) {
        // Columns are looked up once along the first corner row and reused for every pixel row,
        // which relies on the grid's columns being vertical.
        columnOf[px] = cellOf(px + 0.5f, columns, [&](int i) { return at(i, 0).x; });
    }
    for (int py = 0; py < height; ++py) {
        const float y = py + 0.5f;
        const int r = cellOf(y, rows, [&](int i) { return at(0, i).y; });
        for (int px = 0; px < width && r >= 0; ++px) {
            const int c = columnOf[px];
            if (c < 0) {
                continue;
            }
            const float x = px + 0.5f;
            const engine::Vertex& p00 = at(c, r);
            const engine::Vertex& p10 = at(c + 1, r);
            const engine::Vertex& p01 = at(c, r + 1);
            const engine::Vertex& p11 = at(c + 1, r + 1);
            // In a mirrored cell both differences change sign, so s still runs from 0 to 1: from x
            // 10 to 6, a centre at 7.5 gives 0.625.
            const float s = (x - p00.x) / (p10.x - p00.x);
            const float t = (y - p00.y) / (p01.y - p00.y);
            float u = 0;
            float v = 0;
            // The cell's diagonal is s + t = 1. Beyond it the weights start from p11: s = 0.75, t
            // = 0.5 takes 0.25 of p11, 0.5 of p10, 0.25 of p01 and nothing of p00.
            if (s + t <= 1) {
                u = p00.u + s * (p10.u - p00.u) + t * (p01.u - p00.u);
                v = p00.v + s * (p10.v - p00.v) + t * (p01.v - p00.v);
            } else {
                u = p11.u + (1 - t) * (p10.u - p11.u) + (1 - s) * (p01.u - p11.u);
                v = p11.v + (1 - t) * (p10.v - p11.v) + (1 - s) * (p01.v - p11.v);
            }
            // The clamp keeps a coordinate of exactly 1 on the last texel: for 8 texels, 8 becomes
            // 7.
            const int tx = std::clamp(static_cast<int>(std::floor(u * textureWidth)), 0, textureWidth - 1);
            const int ty = std::clamp(static_cast<int>(std::floor(v * textureHeight)), 0, textureHeight - 1);
            std::copy_n(&texels[(static_cast<std::size_t>(ty) * textureWidth + tx) * 4], 4,
                        &frame[(static_cast<std::size_t>(py) * width + px) * 4]);
        }
    }
    return frame;
}

std::vector<std::uint8_t> gradientChecker(int width, int height, std::uint8_t alpha) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blue carries the checker: x = 5, y = 2 gives 1 + 0, an odd sum, so 220.
            const bool dark = (x / 4 + y / 4) % 2 == 0;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 255 / width),
                                     static_cast<std::uint8_t>(y * 255 / height),
                                     static_cast<std::uint8_t>(dark ? 30 : 220), alpha});
        }
    }
    return rgba;
}
