/*
 * Computes the signed heights of a run of marble pixels with SSE2, then turns them in place into
 * the powers that weight the colours. The root pass leaves its results in term; the cosine pass
 * reads the same array and overwrites it, so the roots must come first and cover the same columns.
 * Loads and stores are unaligned, but every array needs room for count rounded up to even.
 */
#include "marble_roots.h"

#include <emmintrin.h>

void MarbleRootsSse2(const double* dxSquared, double dySquared, double radiusSquared,
                     double radius, int32_t count, double* term) {
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d q0 = _mm_set1_pd(radiusSquared), divisor = _mm_set1_pd(radius);
    const __m128d row = _mm_set1_pd(dySquared);
    for (int32_t k = 0; k < count; k += 2) {
        const __m128d q = _mm_sub_pd(q0, _mm_add_pd(_mm_loadu_pd(dxSquared + k), row));
        // The root is taken of |q| and the sign bit of q is put back, so a column outside the
        // sphere gives a negative height instead of not a number: q = -9 with radius 3 gives h =
        // -3 and term -1.
        const __m128d h = _mm_or_pd(_mm_sqrt_pd(_mm_andnot_pd(signBit, q)), _mm_and_pd(signBit, q));
        _mm_storeu_pd(term + k, _mm_div_pd(h, divisor));
    }
}

namespace {

// Both lanes rounded to float and back, as a store into a float variable does.
inline __m128d RoundToFloat(__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }

// kGloss is fixed at compile time, so the choice of power costs nothing per pixel.
template <int32_t kGloss>
void Cosines(const double* normalX, double normalY, double lightZ, double impact, int32_t count,
             double* term, double* litSide) {
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d z = _mm_set1_pd(lightZ), weight = _mm_set1_pd(impact);
    const __m128d rowTerm = _mm_set1_pd(normalY);
    for (int32_t k = 0; k < count; k += 2) {
        const __m128d normalZ = RoundToFloat(_mm_loadu_pd(term + k));
        // The additions keep this order because regrouping them could change the last bits.
        const __m128d cosine = RoundToFloat(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(normalZ, z), rowTerm), _mm_loadu_pd(normalX + k)));
        // Not a number compares false and counts as dark; -0.0 counts as lit.
        const __m128d lit = _mm_cmpge_pd(cosine, _mm_setzero_pd());
        _mm_storeu_pd(litSide + k, lit);
        // The dark side takes -cosine * impact, which is -(cosine * impact).
        const __m128d base = _mm_xor_pd(_mm_mul_pd(cosine, weight), _mm_andnot_pd(lit, signBit));
        __m128d e = base;
        if (kGloss == 2) e = _mm_mul_pd(base, base);
        if (kGloss == 3) e = _mm_mul_pd(base, _mm_mul_pd(base, base));
        _mm_storeu_pd(term + k, e);
    }
}

}  // namespace

void MarbleCosinesSse2(const double* normalX, double normalY, double lightZ, double impact,
                       int32_t gloss, int32_t count, double* term, double* litSide) {
    switch (gloss) {
        case 1: Cosines<1>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        case 2: Cosines<2>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        case 3: Cosines<3>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        default: Cosines<0>(normalX, normalY, lightZ, impact, count, term, litSide); break;
    }
}
