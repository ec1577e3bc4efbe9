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
