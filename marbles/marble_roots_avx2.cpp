// MarbleRootsAvx2, compiled for AVX2 on its own: nothing else here, so no code of another
// file is ever compiled with AVX2 by it.
#include <immintrin.h>

#include "marble_roots.h"

__attribute__((target("avx2"))) void MarbleRootsAvx2(const double* dxSquared, double dySquared,
                                                     double radiusSquared, double radius,
                                                     int32_t count, double* term) {
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d q0 = _mm256_set1_pd(radiusSquared), divisor = _mm256_set1_pd(radius);
    const __m256d row = _mm256_set1_pd(dySquared);
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256d q = _mm256_sub_pd(q0, _mm256_add_pd(_mm256_loadu_pd(dxSquared + k), row));
        const __m256d h =
            _mm256_or_pd(_mm256_sqrt_pd(_mm256_andnot_pd(signBit, q)), _mm256_and_pd(signBit, q));
        _mm256_storeu_pd(term + k, _mm256_div_pd(h, divisor));
    }
    // The last one to three columns (and the spare one of an odd count) as a pair or two.
    for (; k < count; k += 2) {
        const __m128d q = _mm_sub_pd(_mm256_castpd256_pd128(q0),
                                     _mm_add_pd(_mm_loadu_pd(dxSquared + k), _mm256_castpd256_pd128(row)));
        const __m128d h = _mm_or_pd(_mm_sqrt_pd(_mm_andnot_pd(_mm256_castpd256_pd128(signBit), q)),
                                    _mm_and_pd(_mm256_castpd256_pd128(signBit), q));
        _mm_storeu_pd(term + k, _mm_div_pd(h, _mm256_castpd256_pd128(divisor)));
    }
}

namespace {

// Both halves of each lane rounded to float and back, as a store into a float variable does.
__attribute__((target("avx2"))) inline __m256d RoundToFloat(__m256d v) {
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(v));
}

template <int32_t kGloss>
__attribute__((target("avx2"))) void Cosines(const double* normalX, double normalY, double lightZ,
                                             double impact, int32_t count, double* term,
                                             double* litSide) {
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d z = _mm256_set1_pd(lightZ), weight = _mm256_set1_pd(impact);
    const __m256d rowTerm = _mm256_set1_pd(normalY);
    // Pairs as the SSE2 form takes them: count rounded up to even, in blocks of four and a pair.
    const int32_t lanes = (count + 1) & ~1;
    for (int32_t k = 0; k < lanes; k += 4) {
        const bool pair = k + 4 > lanes;
        const __m256d height = pair ? _mm256_castpd128_pd256(_mm_loadu_pd(term + k))
                                    : _mm256_loadu_pd(term + k);
        const __m256d column = pair ? _mm256_castpd128_pd256(_mm_loadu_pd(normalX + k))
                                    : _mm256_loadu_pd(normalX + k);
        const __m256d normalZ = RoundToFloat(height);
        const __m256d cosine =
            RoundToFloat(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(normalZ, z), rowTerm), column));
        const __m256d lit = _mm256_cmp_pd(cosine, _mm256_setzero_pd(), _CMP_GE_OQ);
        const __m256d base =
            _mm256_xor_pd(_mm256_mul_pd(cosine, weight), _mm256_andnot_pd(lit, signBit));
        __m256d e = base;
        if (kGloss == 2) e = _mm256_mul_pd(base, base);
        if (kGloss == 3) e = _mm256_mul_pd(base, _mm256_mul_pd(base, base));
        if (pair) {
            _mm_storeu_pd(litSide + k, _mm256_castpd256_pd128(lit));
            _mm_storeu_pd(term + k, _mm256_castpd256_pd128(e));
        } else {
            _mm256_storeu_pd(litSide + k, lit);
            _mm256_storeu_pd(term + k, e);
        }
    }
}

}  // namespace

void MarbleCosinesAvx2(const double* normalX, double normalY, double lightZ, double impact,
                       int32_t gloss, int32_t count, double* term, double* litSide) {
    switch (gloss) {
        case 1: Cosines<1>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        case 2: Cosines<2>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        case 3: Cosines<3>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        default: Cosines<0>(normalX, normalY, lightZ, impact, count, term, litSide); break;
    }
}
