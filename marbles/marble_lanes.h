// The vector lanes Marbles' per-pixel bodies are written over (marbles_vector_body.h):
// doubles and bytes in SSE2 registers (two doubles, sixteen bytes), and, where a file compiles
// the bodies for AVX2 (MARBLES_AVX2 defined before it includes them), in AVX2 registers too
// (four doubles, thirty-two bytes). A body runs its main loop on WideDoubles or WideBytes and
// what is left on DoublePair or ByteBlock16, so the SSE2 copy uses two doubles throughout and
// the AVX2 copy keeps four. Each lane computes the same IEEE operation at every width, so both
// copies give the same bits.
//
// Everything here has internal linkage: each file that includes it keeps its own copy,
// compiled for its own instruction set.
#pragma once

#include <emmintrin.h>
#if defined(MARBLES_AVX2)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

namespace {

// Two doubles.
struct DoublePair {
    using V = __m128d;
    static constexpr int32_t kCount = 2;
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
    static V AtLeast(V a, V b) { return _mm_cmpge_pd(a, b); }  // all bits set where a >= b
    // Every lane rounded to float and back, as a store into a float variable does.
    static V RoundToFloat(V v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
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

#if defined(MARBLES_AVX2)

// Four doubles.
struct DoubleQuad {
    using V = __m256d;
    static constexpr int32_t kCount = 4;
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
    static V AtLeast(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static V RoundToFloat(V v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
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

using WideDoubles = DoubleQuad;
using WideBytes = ByteBlock32;

#else

using WideDoubles = DoublePair;
using WideBytes = ByteBlock16;

#endif

}  // namespace
