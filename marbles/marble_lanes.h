// The vector lanes Marbles' per-pixel bodies are written over (marbles_vector_body.h):
// doubles and bytes in SSE2 registers (two doubles, sixteen bytes), and, where a file compiles
// the bodies for AVX2 (MARBLES_AVX2 defined before it includes them), in AVX2 registers too
// (four doubles, thirty-two bytes), or for AVX-512 (MARBLES_AVX512: eight doubles, sixty-four
// bytes, with the AVX2 lanes as well). A body runs its main loop on WideDoubles or WideBytes
// and what is left on narrower lanes, so the SSE2 copy uses two doubles throughout and the
// wider copies keep their width. Each lane computes the same IEEE operation at every width, so
// every copy gives the same bits.
//
// Everything here has internal linkage: each file that includes it keeps its own copy,
// compiled for its own instruction set.
#pragma once

#include <emmintrin.h>
#if defined(MARBLES_AVX2) || defined(MARBLES_AVX512)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Two doubles.
struct DoublePair {
    using V = __m128d;
    using Ints = __m128i;  // TruncToInt32's whole numbers, in the low lanes
    static constexpr int32_t kCount = 2;
    // Whether the pixel bytes of fewer than kCount pixels are loaded and stored by masks.
    static constexpr bool kMaskedTail = false;
    static V Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V Splat(double x) { return _mm_set1_pd(x); }
    static V Zero() { return _mm_setzero_pd(); }
    static V Add(V a, V b) { return _mm_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V Div(V a, V b) { return _mm_div_pd(a, b); }
    static V Sqrt(V a) { return _mm_sqrt_pd(a); }
    static V And(V a, V b) { return _mm_and_pd(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_pd(a, b); }  // ~a & b
    static V Or(V a, V b) { return _mm_or_pd(a, b); }
    static V Xor(V a, V b) { return _mm_xor_pd(a, b); }
    static V Min(V a, V b) { return _mm_min_pd(a, b); }
    static V Max(V a, V b) { return _mm_max_pd(a, b); }
    static V AtLeast(V a, V b) { return _mm_cmpge_pd(a, b); }  // all bits set where a >= b
    static V NotAtLeast(V a, V b) { return _mm_cmpnge_pd(a, b); }  // also where either is NaN
    static uint32_t SignBits(V a) { return static_cast<uint32_t>(_mm_movemask_pd(a)); }  // lane i: bit i
    // Every lane rounded to float and back, as a store into a float variable does.
    static V RoundToFloat(V v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
    // Truncated to int32 in the low lanes of the result (-2^31 where out of range), and back.
    static __m128i TruncToInt32(V v) { return _mm_cvttpd_epi32(v); }
    static V FromInt32(__m128i v) { return _mm_cvtepi32_pd(v); }

    // The 3 * kCount bytes of kCount 3-byte pixels at pixel as doubles, one register per channel
    // (blue, green, red), pixel by pixel in the lanes.
    static void LoadPlanarBytes(const uint8_t* pixel, V out[3]) {
        uint32_t head = 0;
        uint16_t tail = 0;
        std::memcpy(&head, pixel, 4);
        std::memcpy(&tail, pixel + 4, 2);
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_insert_epi16(_mm_cvtsi32_si128(static_cast<int32_t>(head)), tail, 2);
        const __m128i words = _mm_unpacklo_epi8(bytes, zero);
        const __m128i low = _mm_unpacklo_epi16(words, zero);   // b0 g0 r0 b1
        const __m128i high = _mm_unpackhi_epi16(words, zero);  // g1 r1
        const __m128i greenRed = _mm_unpacklo_epi32(_mm_srli_si128(low, 4), high);  // g0 g1 r0 r1
        out[0] = _mm_cvtepi32_pd(_mm_shuffle_epi32(low, 0xCC));  // b0 b1
        out[1] = _mm_cvtepi32_pd(greenRed);
        out[2] = _mm_cvtepi32_pd(_mm_srli_si128(greenRed, 8));
    }
    // The whole numbers of one TruncToInt32 register per channel (blue, green, red) stored as
    // the 3 * kCount bytes of kCount pixels at pixel, each saturated to 0..255.
    static void StorePlanarBytes(uint8_t* pixel, const __m128i value[3]) {
        const __m128i blueGreen = _mm_unpacklo_epi32(value[0], value[1]);                 // b0 g0 b1 g1
        const __m128i redBlue = _mm_unpacklo_epi32(value[2], _mm_srli_si128(value[0], 4));  // r0 b1
        const __m128i greenRed = _mm_unpacklo_epi32(value[1], value[2]);                  // g0 r0 g1 r1
        const __m128i first = _mm_unpacklo_epi64(blueGreen, redBlue);  // b0 g0 r0 b1
        const __m128i second = _mm_unpackhi_epi64(greenRed, greenRed);  // g1 r1
        const __m128i packed =
            _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_setzero_si128());
        const uint32_t head = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
        const uint16_t tail = static_cast<uint16_t>(_mm_extract_epi16(packed, 2));
        std::memcpy(pixel, &head, 4);
        std::memcpy(pixel + 4, &tail, 2);
    }
};

// Sixteen bytes, worked on as eight 16-bit lanes after widening.
struct ByteBlock16 {
    using V = __m128i;
    static constexpr size_t kCount = 16;
    static V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void Store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V Splat16(uint16_t x) { return _mm_set1_epi16(static_cast<int16_t>(x)); }
    static V Zero() { return _mm_setzero_si128(); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V SubSaturated16(V a, V b) { return _mm_subs_epu16(a, b); }
    static V Equal16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V MulLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V MulHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V ShiftRight16(V a, __m128i count) { return _mm_srl_epi16(a, count); }
    // The low or the high byte of each 16-bit lane's pair, zero-extended (within each 16-byte
    // half), and back to bytes with saturation: WidenLow and WidenHigh undone by Narrow.
    static V WidenLow(V a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
    static V WidenHigh(V a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
    static V Narrow(V low, V high) { return _mm_packus_epi16(low, high); }
};

#if defined(MARBLES_AVX2) || defined(MARBLES_AVX512)

// Four doubles.
struct DoubleQuad {
    using V = __m256d;
    using Ints = __m128i;
    static constexpr int32_t kCount = 4;
    static constexpr bool kMaskedTail = false;
    static V Load(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V Splat(double x) { return _mm256_set1_pd(x); }
    static V Zero() { return _mm256_setzero_pd(); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V Div(V a, V b) { return _mm256_div_pd(a, b); }
    static V Sqrt(V a) { return _mm256_sqrt_pd(a); }
    static V And(V a, V b) { return _mm256_and_pd(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_pd(a, b); }
    static V Or(V a, V b) { return _mm256_or_pd(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_pd(a, b); }
    static V Min(V a, V b) { return _mm256_min_pd(a, b); }
    static V Max(V a, V b) { return _mm256_max_pd(a, b); }
    static V AtLeast(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static V NotAtLeast(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NGE_UQ); }
    static uint32_t SignBits(V a) { return static_cast<uint32_t>(_mm256_movemask_pd(a)); }
    static V RoundToFloat(V v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
    static __m128i TruncToInt32(V v) { return _mm256_cvttpd_epi32(v); }
    static V FromInt32(__m128i v) { return _mm256_cvtepi32_pd(v); }

    static void LoadPlanarBytes(const uint8_t* pixel, V out[3]) {
        uint64_t head = 0;
        uint32_t tail = 0;
        std::memcpy(&head, pixel, 8);
        std::memcpy(&tail, pixel + 8, 4);
        const __m128i bytes = _mm_set_epi64x(tail, static_cast<int64_t>(head));
        // b0 b1 b2 b3 g0 g1 g2 g3 r0 r1 r2 r3
        const __m128i planar =
            _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1));
        out[0] = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(planar));
        out[1] = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(planar, 4)));
        out[2] = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(planar, 8)));
    }
    static void StorePlanarBytes(uint8_t* pixel, const __m128i value[3]) {
        // b0 b1 b2 b3 g0 g1 g2 g3 r0 r1 r2 r3 (r0 r1 r2 r3), then pixel by pixel.
        const __m128i planar = _mm_packus_epi16(_mm_packs_epi32(value[0], value[1]),
                                                _mm_packs_epi32(value[2], value[2]));
        const __m128i packed =
            _mm_shuffle_epi8(planar, _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), packed);
        const uint32_t tail = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
        std::memcpy(pixel + 8, &tail, 4);
    }
};

// Thirty-two bytes.
struct ByteBlock32 {
    using V = __m256i;
    static constexpr size_t kCount = 32;
    static V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V Splat16(uint16_t x) { return _mm256_set1_epi16(static_cast<int16_t>(x)); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V SubSaturated16(V a, V b) { return _mm256_subs_epu16(a, b); }
    static V Equal16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    static V MulLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V MulHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V ShiftRight16(V a, __m128i count) { return _mm256_srl_epi16(a, count); }
    // Unpacking and packing both work within each 16-byte half, so the bytes keep their order.
    static V WidenLow(V a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
    static V WidenHigh(V a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
    static V Narrow(V low, V high) { return _mm256_packus_epi16(low, high); }
};

#endif

#if defined(MARBLES_AVX512)

// Eight doubles. Comparisons give masks, turned into lanes of all bits set or clear where the
// bodies keep them as values.
struct DoubleOct {
    using V = __m512d;
    using Ints = __m256i;
    static constexpr int32_t kCount = 8;
    static constexpr bool kMaskedTail = true;
    static V Load(const double* p) { return _mm512_loadu_pd(p); }
    static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V Splat(double x) { return _mm512_set1_pd(x); }
    static V Zero() { return _mm512_setzero_pd(); }
    static V Add(V a, V b) { return _mm512_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V Div(V a, V b) { return _mm512_div_pd(a, b); }
    static V Sqrt(V a) { return _mm512_sqrt_pd(a); }
    static V And(V a, V b) { return _mm512_and_pd(a, b); }
    static V AndNot(V a, V b) { return _mm512_andnot_pd(a, b); }
    static V Or(V a, V b) { return _mm512_or_pd(a, b); }
    static V Xor(V a, V b) { return _mm512_xor_pd(a, b); }
    static V Min(V a, V b) { return _mm512_min_pd(a, b); }
    static V Max(V a, V b) { return _mm512_max_pd(a, b); }
    static V Lanes(__mmask8 m) { return _mm512_castsi512_pd(_mm512_movm_epi64(m)); }
    static V AtLeast(V a, V b) { return Lanes(_mm512_cmp_pd_mask(a, b, _CMP_GE_OQ)); }
    static V NotAtLeast(V a, V b) { return Lanes(_mm512_cmp_pd_mask(a, b, _CMP_NGE_UQ)); }
    static uint32_t SignBits(V a) { return _mm512_movepi64_mask(_mm512_castpd_si512(a)); }
    static V RoundToFloat(V v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
    static Ints TruncToInt32(V v) { return _mm512_cvttpd_epi32(v); }
    static V FromInt32(Ints v) { return _mm512_cvtepi32_pd(v); }

    // The first 3 * count bytes of kCount 3-byte pixels, as doubles per channel; the lanes of
    // pixels from count on are 0. No byte beyond them is read.
    static void LoadPlanarBytes(const uint8_t* pixel, V out[3], int32_t count = kCount) {
        const __m256i bytes = _mm256_maskz_loadu_epi8(ByteMask(count), pixel);
        const __m128i order =
            _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
        // b0..b3 g0..g3 r0..r3 of each half of twelve bytes
        const __m128i low = _mm_shuffle_epi8(_mm256_castsi256_si128(bytes), order);
        const __m128i high = _mm_shuffle_epi8(
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(3, 4, 5, 6, 7, 7, 7, 7))),
            order);
        const __m128i blueGreen = _mm_unpacklo_epi32(low, high);  // b0..3 b4..7 g0..3 g4..7
        const __m128i red = _mm_unpackhi_epi32(low, high);        // r0..3 r4..7
        out[0] = _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(blueGreen));
        out[1] = _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_srli_si128(blueGreen, 8)));
        out[2] = _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(red));
    }
    // The bytes of kCount pixels from one TruncToInt32 register per channel, each saturated to
    // 0..255, pixel by pixel in the first 24 bytes.
    static __m256i PixelBytes(const Ints value[3]) {
        // Within each half: b b b b g g g g r r r r r r r r, then pixel by pixel.
        const __m256i planar = _mm256_packus_epi16(_mm256_packs_epi32(value[0], value[1]),
                                                   _mm256_packs_epi32(value[2], value[2]));
        const __m256i order = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,
                                               0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
        const __m256i halves = _mm256_shuffle_epi8(planar, order);
        return _mm256_permutevar8x32_epi32(halves, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    }
    // The first 3 * count bytes at pixel (the others 0), or stored there; no byte beyond them
    // is touched.
    static __m256i LoadPixelBytes(const uint8_t* pixel, int32_t count) {
        return _mm256_maskz_loadu_epi8(ByteMask(count), pixel);
    }
    static void StorePixelBytes(uint8_t* pixel, __m256i bytes, int32_t count) {
        _mm256_mask_storeu_epi8(pixel, ByteMask(count), bytes);
    }
    // The first 3 * count bytes of kCount pixels stored from one TruncToInt32 register per
    // channel, each saturated to 0..255; no byte beyond them is written.
    static void StorePlanarBytes(uint8_t* pixel, const Ints value[3], int32_t count = kCount) {
        StorePixelBytes(pixel, PixelBytes(value), count);
    }
    static __mmask32 ByteMask(int32_t count) {
        return count >= kCount ? 0xFFFFFFu : (uint32_t{1} << (3 * count)) - 1;
    }
};

// Sixty-four bytes.
struct ByteBlock64 {
    using V = __m512i;
    static constexpr size_t kCount = 64;
    static V Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static void Store(uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
    static V Splat16(uint16_t x) { return _mm512_set1_epi16(static_cast<int16_t>(x)); }
    static V Zero() { return _mm512_setzero_si512(); }
    static V And(V a, V b) { return _mm512_and_si512(a, b); }
    static V AndNot(V a, V b) { return _mm512_andnot_si512(a, b); }
    static V Or(V a, V b) { return _mm512_or_si512(a, b); }
    static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
    static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
    static V SubSaturated16(V a, V b) { return _mm512_subs_epu16(a, b); }
    static V Equal16(V a, V b) { return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b)); }
    static V MulLow16(V a, V b) { return _mm512_mullo_epi16(a, b); }
    static V MulHigh16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    static V ShiftRight16(V a, __m128i count) { return _mm512_srl_epi16(a, count); }
    // Unpacking and packing both work within each 16-byte quarter, so the bytes keep their order.
    static V WidenLow(V a) { return _mm512_unpacklo_epi8(a, _mm512_setzero_si512()); }
    static V WidenHigh(V a) { return _mm512_unpackhi_epi8(a, _mm512_setzero_si512()); }
    static V Narrow(V low, V high) { return _mm512_packus_epi16(low, high); }
};

using WideDoubles = DoubleOct;
using WideBytes = ByteBlock64;
using MiddleBytes = ByteBlock32;

#elif defined(MARBLES_AVX2)

using WideDoubles = DoubleQuad;
using WideBytes = ByteBlock32;
using MiddleBytes = ByteBlock16;

#else

using WideDoubles = DoublePair;
using WideBytes = ByteBlock16;
using MiddleBytes = ByteBlock16;

#endif

}  // namespace
