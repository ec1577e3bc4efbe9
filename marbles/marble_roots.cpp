#include "marble_roots.h"

#include <emmintrin.h>

void MarbleRootsSse2(const double* dxSquared, double dySquared, double radiusSquared,
                     double radius, int32_t count, double* term) {
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d q0 = _mm_set1_pd(radiusSquared), divisor = _mm_set1_pd(radius);
    const __m128d row = _mm_set1_pd(dySquared);
    for (int32_t k = 0; k < count; k += 2) {
        const __m128d q = _mm_sub_pd(q0, _mm_add_pd(_mm_loadu_pd(dxSquared + k), row));
        const __m128d h = _mm_or_pd(_mm_sqrt_pd(_mm_andnot_pd(signBit, q)), _mm_and_pd(signBit, q));
        _mm_storeu_pd(term + k, _mm_div_pd(h, divisor));
    }
}
