#pragma once

// One pixel row of a warped grid band (SdlGridWarp::warpRow), written once for vectors of any width:
// SdlGridWarp.cpp builds it four pixels wide (SSE2), SdlGridWarpAvx2.cpp eight wide for the
// processors that have AVX2. Both take the same operations in the same order, so the same texels
// come out whichever runs. The loop has internal linkage: each source that includes it, whatever its
// instruction set, keeps its own copy.

#include <cstdint>

namespace engine {

// A band's numbers for each pixel of the area being warped (SdlGridWarp::BandPixels), padded to whole
// groups of eight.
struct GridBandPixels {
    const float* firstU;
    const float* firstV;
    const float* firstUPerT;
    const float* firstVPerT;
    const float* secondU;
    const float* secondV;
    const float* secondUPerT;
    const float* secondVPerT;
    const float* firstUntil;
};

// The row eight pixels wide, for processors with AVX2 (SdlGridWarpAvx2.cpp).
void warpGridRowAvx2(const GridBandPixels& band, float t, const std::uint32_t* texels, int width, int height,
                     std::uint32_t* pixels, int count);

namespace {

// Writes the texels of one pixel row, t of the way down its band, into pixels[0 … count − 1] from
// `texels` (`width` × `height`, both below 2^15). Each pixel takes the coordinates of the triangle of
// its cell that holds it, held inside the texture (a cell may reach outside it, NaN goes to 0, and the
// far edge itself shows the last texel).
template <class Lanes>
void warpGridRow(const GridBandPixels& b, float t, const std::uint32_t* texels, int width, int height,
                 std::uint32_t* pixels, int count) {
    using F = typename Lanes::Floats;
    const F down = Lanes::floats(t);
    const F zero = Lanes::floats(0.0f);
    const F lastU = Lanes::floats(static_cast<float>(width) - 0.5f);
    const F lastV = Lanes::floats(static_cast<float>(height) - 0.5f);
    for (int k = 0; k < count; k += Lanes::kWidth) {
        const F first = Lanes::lessOrEqual(down, Lanes::load(b.firstUntil + k));
        const F u1 = Lanes::load(b.firstU + k) + down * Lanes::load(b.firstUPerT + k);
        const F v1 = Lanes::load(b.firstV + k) + down * Lanes::load(b.firstVPerT + k);
        const F u2 = Lanes::load(b.secondU + k) + down * Lanes::load(b.secondUPerT + k);
        const F v2 = Lanes::load(b.secondV + k) + down * Lanes::load(b.secondVPerT + k);
        const F u = Lanes::min(Lanes::max(Lanes::pick(first, u1, u2), zero), lastU);
        const F v = Lanes::min(Lanes::max(Lanes::pick(first, v1, v2), zero), lastV);
        Lanes::fetch(texels, width, u, v, pixels + k, count - k);
    }
}

}  // namespace

}  // namespace engine
