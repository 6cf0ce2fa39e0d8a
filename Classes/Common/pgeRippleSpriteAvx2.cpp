// The ripple sprite's row loop eight floats wide, built with AVX2 (and nothing that fuses a multiply
// and an add, which would round differently) for the processors that have it; the sprite asks the
// processor before it calls in. Only this source is built for AVX2, and all it shares with the rest
// of the game is bendRippleRowAvx2 itself.
#if defined(__AVX2__)

#include <immintrin.h>

#include "Common/pgeRippleSpriteRows.h"

namespace {

// Eight floats wide, four doubles.
struct Avx2Lanes {
    using Floats = __m256;
    using Doubles = __m256d;
    using Quarters = __m128i;  // four 32-bit whole numbers, one for each double
    static constexpr int kWidth = 8;

    static Floats floats(float value) { return _mm256_set1_ps(value); }
    static Doubles doubles(double value) { return _mm256_set1_pd(value); }
    static Floats load(const float* from) { return _mm256_loadu_ps(from); }
    static void store(float* to, Floats value) { _mm256_storeu_ps(to, value); }
    static Floats sqrt(Floats value) { return _mm256_sqrt_ps(value); }
    static Floats min(Floats a, Floats b) { return _mm256_min_ps(a, b); }
    static Floats max(Floats a, Floats b) { return _mm256_max_ps(a, b); }
    // The predicates of SSE's cmpleps and cmpneqps: NaN compares false and unequal.
    static Floats lessOrEqual(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LE_OS); }
    static Floats notEqual(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }
    static bool none(Floats mask) { return _mm256_movemask_ps(mask) == 0; }
    static Floats both(Floats a, Floats b) { return _mm256_and_ps(a, b); }
    static Floats pick(Floats mask, Floats a, Floats b) { return _mm256_blendv_ps(b, a, mask); }
    static Doubles pick(Doubles mask, Doubles a, Doubles b) { return _mm256_blendv_pd(b, a, mask); }
    static Doubles lowHalf(Floats value) { return _mm256_cvtps_pd(_mm256_castps256_ps128(value)); }
    static Doubles highHalf(Floats value) { return _mm256_cvtps_pd(_mm256_extractf128_ps(value, 1)); }
    static Floats fromHalves(Doubles low, Doubles high) {
        return _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
    }
    static Quarters nearest(Doubles value) { return _mm256_cvtpd_epi32(value); }
    static Doubles toDoubles(Quarters value) { return _mm256_cvtepi32_pd(value); }
    // Where `bit` is set in a lane's whole number, that lane's double all ones.
    static Doubles quarterBit(Quarters value, int bit) {
        const __m256i wanted = _mm256_set1_epi64x(bit);
        return _mm256_castsi256_pd(
            _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_cvtepi32_epi64(value), wanted), wanted));
    }
    static Doubles negateWhere(Doubles mask, Doubles value) {
        return _mm256_xor_pd(value, _mm256_and_pd(mask, _mm256_set1_pd(-0.0)));
    }
};

}  // namespace

void bendRippleRowAvx2(const RippleStep& step, float dy, const float* x, float* s, float* t, int count) {
    bendRippleRow<Avx2Lanes>(step, dy, x, s, t, count);
}

#endif
