#include "byte_blend.h"

#include <cmath>
#include <cstring>

#include "byte_blend_paths.h"
#include "core/vector_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ByteBlend PrepareByteBlend(float weight) {
    ByteBlend blend{false, 0, 0, 0};
    if (weight == 0.0f) {
        blend.exact = true;
        return blend;
    }
    if (!(weight >= 0x1p-22f && weight < 1.0f)) return blend;
    int exponent = 0;
    const double fraction = std::frexp(static_cast<double>(weight), &exponent);  // 0.5 <= f < 1
    const uint32_t multiplier = static_cast<uint32_t>(std::ldexp(fraction, 24));  // exact
    blend.exact = true;
    blend.high = static_cast<uint16_t>(multiplier >> 16);
    blend.low = static_cast<uint16_t>(multiplier & 0xFFFF);
    blend.extraShift = -exponent;  // 0 .. 21
    return blend;
}

namespace {

#if !defined(__SSE2__)

// a + floor((b - a) * w) for one byte pair: d * multiplier stays below 2^32.
uint8_t BlendByte(const ByteBlend& blend, uint32_t a, uint32_t b) {
    const uint64_t multiplier = uint64_t{blend.high} << 16 | blend.low;
    const int32_t shift = 24 + blend.extraShift;
    if (b >= a) return static_cast<uint8_t>(a + (((b - a) * multiplier) >> shift));
    const uint64_t product = (a - b) * multiplier;
    const uint64_t ceiling = (product >> shift) + ((product & ((uint64_t{1} << shift) - 1)) != 0);
    return static_cast<uint8_t>(a - ceiling);
}

#endif

#if defined(__SSE2__)

struct BlendLanesConstants {
    __m128i high, low, shift, restMask;
};

// d * high + floor(d * low / 2^16) for eight 16-bit lanes d below 256: below 2^16, and
// floor(d * m / 2^16) for the multiplier m = high * 2^16 + low.
inline __m128i UpperProduct(__m128i d, __m128i high, __m128i low) {
    return _mm_add_epi16(_mm_mullo_epi16(d, high), _mm_mulhi_epu16(d, low));
}

// The blend of eight 16-bit lanes holding bytes. With d = |b - a| and m the multiplier,
// d * m = (d * high + floor(d * low / 2^16)) * 2^16 + (d * low mod 2^16), where the first
// factor (called upper) stays below 2^16. The quotient by 2^(24 + extra) is upper shifted by
// 8 + extra, and the remainder is zero when the low product and the bits of upper below that
// shift are. A falling lane (b < a) steps down by the ceiling: one more when a remainder is left.
inline __m128i BlendLanes(__m128i a, __m128i b, const BlendLanesConstants& c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_subs_epu16(b, a);
    const __m128i distance = _mm_or_si128(up, _mm_subs_epu16(a, b));
    const __m128i falling = _mm_cmpeq_epi16(up, zero);  // all ones where b <= a
    const __m128i lowProduct = _mm_mullo_epi16(distance, c.low);
    const __m128i upper = UpperProduct(distance, c.high, c.low);
    const __m128i quotient = _mm_srl_epi16(upper, c.shift);
    const __m128i rest = _mm_or_si128(lowProduct, _mm_and_si128(upper, c.restMask));
    const __m128i inexact = _mm_andnot_si128(_mm_cmpeq_epi16(rest, zero), falling);
    const __m128i step = _mm_sub_epi16(quotient, inexact);  // inexact lanes are -1
    // a + step where rising, a - step where falling (falling lanes are -1: x ^ -1 + 1 = -x).
    return _mm_sub_epi16(_mm_add_epi16(a, _mm_xor_si128(step, falling)), falling);
}

inline __m128i BlendBlock(__m128i a, __m128i b, const BlendLanesConstants& c) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(BlendLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), c),
                            BlendLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), c));
}

#endif

}  // namespace

void BlendBytes(const ByteBlend& blend, const uint8_t* from, const uint8_t* to, uint8_t* out,
                size_t count) {
    size_t k = 0;
#if defined(__SSE2__)
    if (count >= 32 && ActiveVectorPath() == VectorPath::Avx2) {
        BlendBytesAvx2(blend, from, to, out, count);
        return;
    }
    const int32_t shift = 8 + blend.extraShift;  // of upper
    const BlendLanesConstants c{
        _mm_set1_epi16(static_cast<int16_t>(blend.high)),
        _mm_set1_epi16(static_cast<int16_t>(blend.low)), _mm_cvtsi32_si128(shift),
        _mm_set1_epi16(static_cast<int16_t>(shift >= 16 ? 0xFFFF : (1u << shift) - 1))};
    if (count < 16) {  // through a block of 16 bytes
        alignas(16) uint8_t a[16] = {}, b[16] = {}, result[16];
        std::memcpy(a, from, count);
        std::memcpy(b, to, count);
        _mm_store_si128(reinterpret_cast<__m128i*>(result),
                        BlendBlock(_mm_load_si128(reinterpret_cast<const __m128i*>(a)),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(b)), c));
        std::memcpy(out, result, count);
        return;
    }
    // The last 16 bytes are blended first, from the inputs as they are, and stored last: the
    // blocks before may overlap them and store the same bytes there.
    const size_t lastBlock = count - 16;
    const __m128i last =
        BlendBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + lastBlock)),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + lastBlock)), c);
    for (; k < lastBlock; k += 16) {
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + k),
            BlendBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + k)), c));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + lastBlock), last);
#else
    for (; k < count; ++k) out[k] = BlendByte(blend, from[k], to[k]);
#endif
}

void ScaleBytes(const ByteBlend& blend, const uint8_t* in, uint8_t* out, size_t count) {
    size_t k = 0;
#if defined(__SSE2__)
    if (count >= 32 && ActiveVectorPath() == VectorPath::Avx2) k = ScaleBytesAvx2(blend, in, out, count);
    const __m128i high = _mm_set1_epi16(static_cast<int16_t>(blend.high));
    const __m128i low = _mm_set1_epi16(static_cast<int16_t>(blend.low));
    const __m128i upperShift = _mm_cvtsi32_si128(8 + blend.extraShift);
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= count; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        const __m128i result = _mm_packus_epi16(
            _mm_srl_epi16(UpperProduct(_mm_unpacklo_epi8(bytes, zero), high, low), upperShift),
            _mm_srl_epi16(UpperProduct(_mm_unpackhi_epi8(bytes, zero), high, low), upperShift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), result);
    }
#endif
    const uint64_t multiplier = uint64_t{blend.high} << 16 | blend.low;
    const int32_t shift = 24 + blend.extraShift;
    for (; k < count; ++k) out[k] = static_cast<uint8_t>((in[k] * multiplier) >> shift);
}
