// BlendBytes and ScaleBytes for runs of 32 bytes or more, 32 bytes at a time with AVX2: the
// same whole-number steps as the SSE2 form (byte_blend.cpp explains them) on twice the lanes.
// Only this file is compiled for AVX2, function by function.
#include <immintrin.h>

#include "byte_blend_paths.h"

namespace {

#define AVX2_CODE __attribute__((target("avx2")))

struct WideConstants {
    __m256i high, low, restMask;
    __m128i shift;
};

AVX2_CODE inline __m256i UpperProduct(__m256i d, __m256i high, __m256i low) {
    return _mm256_add_epi16(_mm256_mullo_epi16(d, high), _mm256_mulhi_epu16(d, low));
}

AVX2_CODE inline __m256i BlendLanes(__m256i a, __m256i b, const WideConstants& c) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i up = _mm256_subs_epu16(b, a);
    const __m256i distance = _mm256_or_si256(up, _mm256_subs_epu16(a, b));
    const __m256i falling = _mm256_cmpeq_epi16(up, zero);
    const __m256i lowProduct = _mm256_mullo_epi16(distance, c.low);
    const __m256i upper = UpperProduct(distance, c.high, c.low);
    const __m256i quotient = _mm256_srl_epi16(upper, c.shift);
    const __m256i rest = _mm256_or_si256(lowProduct, _mm256_and_si256(upper, c.restMask));
    const __m256i inexact = _mm256_andnot_si256(_mm256_cmpeq_epi16(rest, zero), falling);
    const __m256i step = _mm256_sub_epi16(quotient, inexact);
    return _mm256_sub_epi16(_mm256_add_epi16(a, _mm256_xor_si256(step, falling)), falling);
}

// Unpacking and packing both work within each 16-byte half, so the bytes keep their order.
AVX2_CODE inline __m256i BlendBlock(const uint8_t* from, const uint8_t* to, const WideConstants& c) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to));
    return _mm256_packus_epi16(
        BlendLanes(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), c),
        BlendLanes(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), c));
}

}  // namespace

AVX2_CODE void BlendBytesAvx2(const ByteBlend& blend, const uint8_t* from, const uint8_t* to,
                              uint8_t* out, size_t count) {
    const int32_t shift = 8 + blend.extraShift;  // of upper
    const WideConstants c{
        _mm256_set1_epi16(static_cast<int16_t>(blend.high)),
        _mm256_set1_epi16(static_cast<int16_t>(blend.low)),
        _mm256_set1_epi16(static_cast<int16_t>(shift >= 16 ? 0xFFFF : (1u << shift) - 1)),
        _mm_cvtsi32_si128(shift)};
    // The last 32 bytes first, from the inputs as they are, stored last (see BlendBytes).
    const size_t lastBlock = count - 32;
    const __m256i last = BlendBlock(from + lastBlock, to + lastBlock, c);
    for (size_t k = 0; k < lastBlock; k += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), BlendBlock(from + k, to + k, c));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + lastBlock), last);
}

AVX2_CODE size_t ScaleBytesAvx2(const ByteBlend& blend, const uint8_t* in, uint8_t* out,
                                size_t count) {
    const __m256i high = _mm256_set1_epi16(static_cast<int16_t>(blend.high));
    const __m256i low = _mm256_set1_epi16(static_cast<int16_t>(blend.low));
    const __m128i upperShift = _mm_cvtsi32_si128(8 + blend.extraShift);
    const __m256i zero = _mm256_setzero_si256();
    size_t k = 0;
    for (; k + 32 <= count; k += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
        const __m256i result = _mm256_packus_epi16(
            _mm256_srl_epi16(UpperProduct(_mm256_unpacklo_epi8(bytes, zero), high, low), upperShift),
            _mm256_srl_epi16(UpperProduct(_mm256_unpackhi_epi8(bytes, zero), high, low), upperShift));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), result);
    }
    return k;
}
