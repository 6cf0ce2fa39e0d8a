/*
 * Draws a textured grid whose corners lie on straight rows and columns but whose texture
 * coordinates may be bent. Reading the grid checks its shape and splits its bands, the strips
 * between two corner rows, into runs: a plain run is described as a rectangular texture copy with
 * a flip, and the others are for warp to fill pixel by pixel. Warping works out per-column values
 * once per call, per-pixel values once per band, and then each pixel row from a single parameter.
 * A successful read must come first, and the caller's corners must stay alive until the last warp,
 * since they are used in place.
 */
#include "backend/sdl/SdlGridWarp.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backend/sdl/SdlGridWarpRows.h"

// The engine's build adds the AVX2 row on x86-64 (see the engine's CMakeLists.txt).
#if !defined(__SSE2__) || !defined(REEF_GRID_AVX2)
#undef REEF_GRID_AVX2
// Defined as 0 rather than left undefined, so that later code can test it with a plain #if. The
// AVX2 row is also dropped without SSE2, because the call to it sits inside the SSE2 block.
#define REEF_GRID_AVX2 0
#endif

namespace engine {

namespace {

// Corner positions closer than this (pixels) lie on the same row or column: transformed nodes land a
// hair off whole values.
constexpr float kPositionTolerance = 1e-3f;
// Texture coordinates within this many texels of a straight mapping show the same texels.
constexpr float kTexelTolerance = 0.01f;

// The first pixel whose centre lies at or after `edge`; the pixels of a span [a, b) are
// firstPixel(a) … firstPixel(b) − 1, so neighbouring spans share no pixel and leave none out.
int firstPixel(float edge) {
    // An edge at 2.5 gives 2 and one at 2.6 gives 3. Spans [0, 2.5) and [2.5, 5) thus hold pixels
    // 0 to 1 and 2 to 4.
    return static_cast<int>(std::ceil(edge - 0.5f));
}

// Whether the values are all different and go the same way.
bool strictlyOrdered(const std::vector<float>& values) {
    // The two ends decide the direction, so a mirrored grid with falling positions is accepted as
    // well.
    const bool rising = values.back() > values.front();
    for (std::size_t i = 1; i < values.size(); ++i) {
        const float step = values[i] - values[i - 1];
        // Written as a negated comparison so that NaN fails too. The minimum step also keeps the
        // later divisions by column widths and band heights away from zero.
        if (!((rising ? step : -step) > kPositionTolerance)) {
            return false;
        }
    }
    return true;
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect inside{0, 0, 0, 0};
    // Without an overlap the result is an explicitly empty rectangle, which warp recognises by its
    // size.
    if (!SDL_IntersectRect(&a, &b, &inside)) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return inside;
}

#if defined(__SSE2__)

// A pixel row four pixels wide.
struct Sse2Lanes {
    using Floats = __m128;
    static constexpr int kWidth = 4;

    static Floats floats(float value) { return _mm_set1_ps(value); }
    static Floats load(const float* from) { return _mm_loadu_ps(from); }
    static Floats lessOrEqual(Floats a, Floats b) { return _mm_cmple_ps(a, b); }
    // Takes a where the mask lane is all ones and b where it is all zeros, which is what
    // lessOrEqual produces.
    static Floats pick(Floats mask, Floats a, Floats b) {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    }
    static Floats min(Floats a, Floats b) { return _mm_min_ps(a, b); }
    static Floats max(Floats a, Floats b) { return _mm_max_ps(a, b); }
    // The texels under texel coordinates (u, v) into pixels[0 … min(left, 4) − 1].
    static void fetch(const std::uint32_t* texels, int width, Floats u, Floats v, std::uint32_t* pixels,
                      int left) {
        // Each index is row times width plus column, with both coordinates cut to whole texels: v
        // 3.7 and u 10.2 at width 256 give 3 * 256 + 10 = 778. The multiply works on 16-bit
        // halves, so it is exact only while row and width are below 32768, which warpRow checks.
        alignas(16) std::int32_t index[4];
        _mm_store_si128(
            reinterpret_cast<__m128i*>(index),
            _mm_add_epi32(_mm_madd_epi16(_mm_cvttps_epi32(v), _mm_set1_epi32(width)), _mm_cvttps_epi32(u)));
        // At the end of a row only the remaining pixels are read and written. The other lanes come
        // from padding, and their indices must not be used.
        if (left < 4) {
            for (int i = 0; i < left; ++i) {
                pixels[i] = texels[index[i]];
            }
            return;
        }
        pixels[0] = texels[index[0]];
        pixels[1] = texels[index[1]];
        pixels[2] = texels[index[2]];
        pixels[3] = texels[index[3]];
    }
};

#endif

}  // namespace

// Returns false for a grid this class cannot draw: an empty size, corners off their row or column,
// mixed colours, or positions that do not run steadily one way. The run list is cleared first and
// filled last, so it is empty after a failure.
bool SdlGridWarp::read(const Vertex* corners, int columns, int rows, int textureWidth, int textureHeight) {
    runs_.clear();
    if (columns < 1 || rows < 1 || textureWidth < 1 || textureHeight < 1) {
        return false;
    }
    corners_ = corners;
    columns_ = columns;
    rows_ = rows;
    textureWidth_ = textureWidth;
    textureHeight_ = textureHeight;
    color_ = corners[0].color;
    columnX_.assign(columns + 1, 0);
    rowY_.assign(rows + 1, 0);
    for (int c = 0; c <= columns; ++c) {
        // The first corner row supplies the column positions and the first corner column the row
        // positions; the other corners are then held to them.
        columnX_[c] = corner(c, 0).x;
    }
    for (int r = 0; r <= rows; ++r) {
        rowY_[r] = corner(0, r).y;
        for (int c = 0; c <= columns; ++c) {
            const Vertex& v = corner(c, r);
            if (std::fabs(v.x - columnX_[c]) > kPositionTolerance ||
                std::fabs(v.y - rowY_[r]) > kPositionTolerance || !(v.color == color_)) {
                return false;
            }
        }
    }
    if (!strictlyOrdered(columnX_) || !strictlyOrdered(rowY_)) {
        return false;
    }
    int runStart = 0;
    Mapping runMapping;
    bool runPlain = bandMapping(0, runMapping);
    for (int band = 1; band < rows; ++band) {
        Mapping mapping;
        const bool plain = bandMapping(band, mapping);
        // Bands stay together when both are bent, or when both are plain and the new one fits the
        // run's mapping. Two plain bands with different scales therefore become separate runs.
        if (plain == runPlain && (!plain || follows(band, runMapping))) {
            // The run keeps the mapping of its first band, so small deviations cannot add up from
            // band to band.
            continue;
        }
        addRun(runStart, band, runPlain ? &runMapping : nullptr);
        runStart = band;
        runPlain = plain;
        runMapping = mapping;
    }
    // The last run has no following band to close it; with a single band this is the only call.
    addRun(runStart, rows, runPlain ? &runMapping : nullptr);
    return true;
}

// Derives the mapping from three corners and then tests every corner of the band against it. For x
// from 100 to 300 and u from 0 to 1, the scale is 0.005 and the offset -0.5.
bool SdlGridWarp::bandMapping(int band, Mapping& mapping) const {
    const Vertex& first = corner(0, band);
    const Vertex& last = corner(columns_, band);
    const Vertex& below = corner(0, band + 1);
    mapping.uScale = (last.u - first.u) / (columnX_[columns_] - columnX_[0]);
    mapping.uOffset = first.u - mapping.uScale * columnX_[0];
    mapping.vScale = (below.v - first.v) / (rowY_[band + 1] - rowY_[band]);
    mapping.vOffset = first.v - mapping.vScale * rowY_[band];
    return follows(band, mapping);
}

bool SdlGridWarp::follows(int band, const Mapping& mapping) const {
    // Texture coordinates run from 0 to 1 across the texture, so the tolerance in texels is
    // divided by its size: at width 256 it is 0.01 / 256.
    const float uTolerance = kTexelTolerance / static_cast<float>(textureWidth_);
    const float vTolerance = kTexelTolerance / static_cast<float>(textureHeight_);
    for (int r = band; r <= band + 1; ++r) {
        const float v = mapping.vOffset + mapping.vScale * rowY_[r];
        for (int c = 0; c <= columns_; ++c) {
            const Vertex& at = corner(c, r);
            const float u = mapping.uOffset + mapping.uScale * columnX_[c];
            // The negated comparisons make a NaN coordinate fail, which sends the band to the
            // warp.
            if (!(std::fabs(at.u - u) <= uTolerance) || !(std::fabs(at.v - v) <= vTolerance)) {
                return false;
            }
        }
    }
    return true;
}

// Takes bands firstBand up to but not including endBand; a null mapping means they are bent. Calls
// must come in band order, because a run may be merged into the one before it.
void SdlGridWarp::addRun(int firstBand, int endBand, const Mapping* plain) {
    Run run;
    run.firstBand = firstBand;
    run.endBand = endBand;
    // The smaller position may be at either end, since a mirrored grid has falling positions.
    const int left = firstPixel(std::min(columnX_.front(), columnX_.back()));
    const int right = firstPixel(std::max(columnX_.front(), columnX_.back()));
    const int top = firstPixel(std::min(rowY_[firstBand], rowY_[endBand]));
    const int bottom = firstPixel(std::max(rowY_[firstBand], rowY_[endBand]));
    run.pixels = {left, top, right - left, bottom - top};
    if (plain && run.pixels.w > 0 && run.pixels.h > 0) {
        // The texels at the run's pixel edges; a copy shows the texel under each pixel centre.
        const float u0 = (plain->uOffset + plain->uScale * static_cast<float>(left)) * textureWidth_;
        const float u1 = (plain->uOffset + plain->uScale * static_cast<float>(right)) * textureWidth_;
        const float v0 = (plain->vOffset + plain->vScale * static_cast<float>(top)) * textureHeight_;
        const float v1 = (plain->vOffset + plain->vScale * static_cast<float>(bottom)) * textureHeight_;
        const long sourceLeft = std::lround(std::min(u0, u1));
        const long sourceRight = std::lround(std::max(u0, u1));
        const long sourceTop = std::lround(std::min(v0, v1));
        const long sourceBottom = std::lround(std::max(v0, v1));
        // A copy needs a non-empty source wholly inside the texture. A mapping that reaches past
        // the edge goes to the warp, which clamps each texel instead.
        if (sourceLeft >= 0 && sourceTop >= 0 && sourceRight > sourceLeft && sourceBottom > sourceTop &&
            sourceRight <= textureWidth_ && sourceBottom <= textureHeight_) {
            run.plain = true;
            run.source = {static_cast<int>(sourceLeft), static_cast<int>(sourceTop),
                          static_cast<int>(sourceRight - sourceLeft),
                          static_cast<int>(sourceBottom - sourceTop)};
            // Ordering the source edges lost the direction of the mapping, and the flip restores
            // it. The scales are taken against screen positions, so a mirrored grid with equally
            // mirrored texture coordinates needs no flip.
            run.flip = static_cast<SDL_RendererFlip>((plain->uScale < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                                     (plain->vScale < 0 ? SDL_FLIP_VERTICAL : 0));
        }
    }
    // A plain band whose picture cannot be copied is warped like a bent one.
    if (!runs_.empty() && !runs_.back().plain && !run.plain) {
        runs_.back().endBand = endBand;
        // With falling row positions the later band lies above the earlier one, so both edges are
        // recomputed. Left and width are the same for every run.
        const int mergedTop = std::min(runs_.back().pixels.y, run.pixels.y);
        const int mergedBottom =
            std::max(runs_.back().pixels.y + runs_.back().pixels.h, run.pixels.y + run.pixels.h);
        runs_.back().pixels.y = mergedTop;
        runs_.back().pixels.h = mergedBottom - mergedTop;
        return;
    }
    runs_.push_back(run);
}

// Writes the part of the run inside the area. The first output pixel is the top left corner of
// that overlap, not of the area, and the pitch counts pixels, not bytes.
void SdlGridWarp::warp(const Run& run, const SDL_Rect& area, const std::uint32_t* texels, std::uint32_t* out,
                       int pitch) {
    const SDL_Rect drawn = intersect(run.pixels, area);
    if (drawn.w <= 0 || drawn.h <= 0) {
        return;
    }
    texels_ = texels;
    // Rounds the width up to a multiple of 8, so 13 becomes 16. A load of four or eight values at
    // the end of a row then stays inside the arrays.
    const std::size_t padded = (static_cast<std::size_t>(drawn.w) + 7) / 8 * 8;
    for (std::vector<float>* lane :
         {&band_.firstU, &band_.firstV, &band_.firstUPerT, &band_.firstVPerT, &band_.secondU, &band_.secondV,
          &band_.secondUPerT, &band_.secondVPerT, &band_.firstUntil}) {
        lane->resize(padded);
    }
    prepareSpans(drawn);
    for (int band = run.firstBand; band < run.endBand; ++band) {
        const float y0 = rowY_[band];
        const float y1 = rowY_[band + 1];
        const int top = std::max(drawn.y, firstPixel(std::min(y0, y1)));
        const int bottom = std::min(drawn.y + drawn.h, firstPixel(std::max(y0, y1)));
        // A band outside the area, or one so thin that it covers no pixel centre, has nothing to
        // draw.
        if (top >= bottom) {
            continue;
        }
        // Everything that does not depend on the pixel row is computed here, which leaves little
        // more than one multiply and add per coordinate for each pixel.
        prepareBand(band, drawn);
        for (int py = top; py < bottom; ++py) {
            // How far down the band the pixel centre lies, 0 at row `band`, 1 at row `band + 1`.
            const float t = (static_cast<float>(py) + 0.5f - y0) / (y1 - y0);
            warpRow(t, out + static_cast<std::ptrdiff_t>(py - drawn.y) * pitch, drawn.w);
        }
    }
}

// Finds the pixels each column covers and how s, the position across a column from 0 to 1, moves
// along them. For a column from 10 to 20 the step is 0.1 and pixel 10 starts at 0.05; for one from
// 20 to 10 the step is -0.1 and pixel 10 starts at 0.95.
void SdlGridWarp::prepareSpans(const SDL_Rect& drawn) {
    spans_.resize(columns_);
    for (int c = 0; c < columns_; ++c) {
        const float x0 = columnX_[c];
        const float x1 = columnX_[c + 1];
        ColumnSpan& span = spans_[c];
        span.left = std::max(drawn.x, firstPixel(std::min(x0, x1)));
        span.right = std::min(drawn.x + drawn.w, firstPixel(std::max(x0, x1)));
        span.stepS = 1.0f / (x1 - x0);
        span.firstS = (static_cast<float>(span.left) + 0.5f - x0) * span.stepS;
    }
}

// Splits each cell along the diagonal from p10 to p01 and stores, per pixel, the texel coordinates
// at t = 0 for both triangles and their change per unit of t. The spans must already be prepared
// for the same drawn rectangle.
void SdlGridWarp::prepareBand(int band, const SDL_Rect& drawn) {
    const float width = static_cast<float>(textureWidth_);
    const float height = static_cast<float>(textureHeight_);
    for (int c = 0; c < columns_; ++c) {
        const ColumnSpan& span = spans_[c];
        if (span.right <= span.left) {
            continue;
        }
        const Vertex& p00 = corner(c, band);
        const Vertex& p10 = corner(c + 1, band);
        const Vertex& p01 = corner(c, band + 1);
        const Vertex& p11 = corner(c + 1, band + 1);
        const float u00 = p00.u * width, u10 = p10.u * width, u01 = p01.u * width, u11 = p11.u * width;
        const float v00 = p00.v * height, v10 = p10.v * height, v01 = p01.v * height, v11 = p11.v * height;
        // First triangle p00 p01 p10: p00 + s (p10 − p00) + t (p01 − p00).
        const float firstU = u00 + span.firstS * (u10 - u00);
        const float firstV = v00 + span.firstS * (v10 - v00);
        const float firstStepU = span.stepS * (u10 - u00);
        const float firstStepV = span.stepS * (v10 - v00);
        // Second triangle p01 p10 p11: p11 + (1 − t) (p10 − p11) + (1 − s) (p01 − p11).
        const float secondU = u10 + (1 - span.firstS) * (u01 - u11);
        const float secondV = v10 + (1 - span.firstS) * (v01 - v11);
        const float secondStepU = span.stepS * (u11 - u01);
        const float secondStepV = span.stepS * (v11 - v01);
        for (int x = span.left; x < span.right; ++x) {
            const std::size_t k = static_cast<std::size_t>(x - drawn.x);
            // Each value is computed from the start of the span rather than added up, so rounding
            // errors do not grow along a wide column.
            const float steps = static_cast<float>(x - span.left);
            band_.firstU[k] = firstU + steps * firstStepU;
            band_.firstV[k] = firstV + steps * firstStepV;
            band_.firstUPerT[k] = u01 - u00;
            band_.firstVPerT[k] = v01 - v00;
            band_.secondU[k] = secondU + steps * secondStepU;
            band_.secondV[k] = secondV + steps * secondStepV;
            band_.secondUPerT[k] = u11 - u10;
            band_.secondVPerT[k] = v11 - v10;
            // The first triangle holds the points with s + t up to 1, so at s = 0.25 it applies
            // until t = 0.75. Both triangles give the same texel position on the diagonal, so
            // there is no seam.
            band_.firstUntil[k] = 1 - (span.firstS + steps * span.stepS);
        }
    }
}

// Fills one pixel row from the values prepareBand left behind, picking a triangle per pixel and
// taking the texel under its centre without blending. The loop at the end serves builds without
// SSE2 and textures too large for the 16-bit multiply.
void SdlGridWarp::warpRow(float t, std::uint32_t* pixels, int count) const {
    const BandPixels& b = band_;
    const int width = textureWidth_;
    const int height = textureHeight_;
#if defined(__SSE2__)
    // Texel rows and columns below 2^15 make the row offset one 16-bit multiply.
    if (width < 32768 && height < 32768) {
        const GridBandPixels rows{b.firstU.data(),      b.firstV.data(),      b.firstUPerT.data(),
                                  b.firstVPerT.data(),  b.secondU.data(),     b.secondV.data(),
                                  b.secondUPerT.data(), b.secondVPerT.data(), b.firstUntil.data()};
#if REEF_GRID_AVX2
        // Static, so the processor is asked once and the answer is reused for every row.
        static const bool eightWide = __builtin_cpu_supports("avx2");
        if (eightWide) {
            warpGridRowAvx2(rows, t, texels_, width, height, pixels, count);
            return;
        }
#endif
        warpGridRow<Sse2Lanes>(rows, t, texels_, width, height, pixels, count);
        return;
    }
#endif
    // Half a texel below the size, so that cutting to a whole number gives the last texel: 255.5
    // becomes 255 at width 256.
    const float lastU = static_cast<float>(width) - 0.5f;
    const float lastV = static_cast<float>(height) - 0.5f;
    for (int k = 0; k < count; ++k) {
        const bool first = t <= b.firstUntil[k];
        const float u = first ? b.firstU[k] + t * b.firstUPerT[k] : b.secondU[k] + t * b.secondUPerT[k];
        const float v = first ? b.firstV[k] + t * b.firstVPerT[k] : b.secondV[k] + t * b.secondVPerT[k];
        // Clamping repeats the edge texels outside the texture. With zero as the first argument of
        // std::max, a NaN coordinate also ends up at texel 0.
        const int x = static_cast<int>(std::min(std::max(0.0f, u), lastU));
        const int y = static_cast<int>(std::min(std::max(0.0f, v), lastV));
        // The row is widened before the multiplication, so the offset into a very large texture
        // does not overflow an int.
        pixels[k] = texels_[static_cast<std::ptrdiff_t>(y) * width + x];
    }
}

}  // namespace engine
