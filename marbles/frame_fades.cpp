#include "frame_fades.h"

#include <cmath>
#include <cstring>

#include "byte_blend.h"
#include "core/numeric.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint8_t ClampToByte(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

int32_t StoredRows(const ImageView& view) {
    return (view.height + view.rowDivisor - 1) / view.rowDivisor;
}

uint8_t* StoredRow(const ImageView& view, int32_t row) {
    return view.bits + static_cast<ptrdiff_t>(row) * view.stride;
}

#if defined(__SSE2__)
// (b * m) >> shift for eight 16-bit lanes b, with m = high * 2^8 + low below 2^24 and shift
// = 24 + extra: floor(b * m / 2^24) is the high half of b * high plus the carry out of its
// low half when floor(b * low / 2^8) is added, and the extra shift divides once more.
inline __m128i FadeLanes(__m128i b, __m128i high, __m128i low, __m128i extra) {
    const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i upper = _mm_mulhi_epu16(b, high);
    const __m128i lower = _mm_mullo_epi16(b, high);
    const __m128i sum = _mm_add_epi16(lower, _mm_srli_epi16(_mm_mullo_epi16(b, low), 8));
    // The 16-bit sum wrapped around (carried) exactly when it came out below lower.
    const __m128i carried = _mm_cmpgt_epi16(_mm_xor_si128(lower, flip), _mm_xor_si128(sum, flip));
    return _mm_srl_epi16(_mm_sub_epi16(upper, carried), extra);
}
#endif

}  // namespace

void FadeBackground(const ImageView& output, const ImageView& background, float movement) {
    const size_t rowBytes = static_cast<size_t>(output.width) * 3;
    const int32_t rows = StoredRows(output);
    if (movement >= 0.0f && movement < 1.0f) {
        // K = m / 2^k with a whole m below 2^24, so b * K is exact in double and its
        // truncation is (b * m) >> k; from k = 32 on every product truncates to 0.
        int exponent = 0;
        const double fraction = std::frexp(static_cast<double>(movement), &exponent);
        const uint32_t mantissa = static_cast<uint32_t>(std::ldexp(fraction, 24));
        const int shift = 24 - exponent;
#if defined(__SSE2__)
        const __m128i high = _mm_set1_epi16(static_cast<int16_t>(mantissa >> 8));
        const __m128i low = _mm_set1_epi16(static_cast<int16_t>(mantissa & 0xFF));
        const __m128i extra = _mm_cvtsi32_si128(shift - 24);
        const __m128i zero = _mm_setzero_si128();
#endif
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* out = StoredRow(output, r);
            if (shift >= 32 || mantissa == 0) {
                std::memset(out, 0, rowBytes);
                continue;
            }
            const uint8_t* in = StoredRow(background, r);
            size_t k = 0;
#if defined(__SSE2__)
            for (; k + 16 <= rowBytes; k += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
                const __m128i result =
                    _mm_packus_epi16(FadeLanes(_mm_unpacklo_epi8(bytes, zero), high, low, extra),
                                     FadeLanes(_mm_unpackhi_epi8(bytes, zero), high, low, extra));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), result);
            }
#endif
            for (; k < rowBytes; ++k) out[k] = static_cast<uint8_t>((in[k] * mantissa) >> shift);
        }
        return;
    }
    uint8_t table[256];
    for (int32_t b = 0; b < 256; ++b)
        table[b] = ClampToByte(TruncToInt32(b * static_cast<double>(movement)));
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = StoredRow(output, r);
        const uint8_t* in = StoredRow(background, r);
        for (size_t k = 0; k < rowBytes; ++k) out[k] = table[in[k]];
    }
}

void CrossFade(const ImageView& output, const ImageView& source, float factor, uint8_t* table) {
    const size_t rowBytes = static_cast<size_t>(output.width) * 3;
    const int32_t rows = StoredRows(output);
    const ByteBlend blend = PrepareByteBlend(factor);
    if (blend.exact) {
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* out = StoredRow(output, r);
            BlendBytes(blend, StoredRow(source, r), out, out, rowBytes);
        }
        return;
    }
    const double f = factor;
    for (int32_t s = 0; s < 256; ++s) {
        for (int32_t o = 0; o < 256; ++o) {
            table[s * 256 + o] = ClampToByte(TruncToInt32(s + f * (o - s)));
        }
    }
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = StoredRow(output, r);
        const uint8_t* in = StoredRow(source, r);
        for (size_t k = 0; k < rowBytes; ++k) out[k] = table[in[k] * 256 + out[k]];
    }
}
