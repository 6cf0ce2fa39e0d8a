// A warped grid's pixel row eight pixels wide, built with AVX2 for the processors that have it;
// SdlGridWarp asks the processor before it calls in. Only this source is built for AVX2, and all it
// shares with the rest of the engine is warpGridRowAvx2 itself.
#if defined(__AVX2__)

#include <immintrin.h>

#include "backend/sdl/SdlGridWarpRows.h"

namespace engine {

namespace {

// A pixel row eight pixels wide; the texels are gathered eight at a time.
struct Avx2Lanes {
    using Floats = __m256;
    static constexpr int kWidth = 8;

    static Floats floats(float value) { return _mm256_set1_ps(value); }
    static Floats load(const float* from) { return _mm256_loadu_ps(from); }
    // The predicate of SSE's cmpleps: NaN compares false.
    static Floats lessOrEqual(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LE_OS); }
    static Floats pick(Floats mask, Floats a, Floats b) { return _mm256_blendv_ps(b, a, mask); }
    static Floats min(Floats a, Floats b) { return _mm256_min_ps(a, b); }
    static Floats max(Floats a, Floats b) { return _mm256_max_ps(a, b); }
    // The texels under texel coordinates (u, v) into pixels[0 … min(left, 8) − 1].
    static void fetch(const std::uint32_t* texels, int width, Floats u, Floats v, std::uint32_t* pixels,
                      int left) {
        const __m256i index = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_cvttps_epi32(v), _mm256_set1_epi32(width)), _mm256_cvttps_epi32(u));
        const __m256i shown = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), index, 4);
        if (left < 8) {
            const __m256i wanted =
                _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels), wanted, shown);
            return;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), shown);
    }
};

}  // namespace

void warpGridRowAvx2(const GridBandPixels& band, float t, const std::uint32_t* texels, int width, int height,
                     std::uint32_t* pixels, int count) {
    warpGridRow<Avx2Lanes>(band, t, texels, width, height, pixels, count);
}

}  // namespace engine

#endif
