// The colour of a textured pixel: bilinear sampling of the texture at (u / w, v / w) with the
// fallbacks at its right and lower border, and the light of the triangle applied to each
// channel. Used by the triangle rasterizer only.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/numeric.h"

// Internal linkage: each rasterizer file compiles its own copy for its instruction set.
namespace raster {
namespace {

// How the light changes a texel value T, fixed per triangle. None: P is 0, T stays. Lit and
// Dark: P lies in (0, 1] and L >= 0 (T moves toward the light colour) or L < 0 (toward black);
// the result then stays within 0..255 without clamping. Table: Lit or Dark with the same light
// value in the three channels, the shaded value of every texel value looked up in a table made
// once for the triangle. Any: every other P (not a number, negative, above 1) in the clamped
// general form.
enum class Tone { None, Lit, Dark, Table, Any };

struct Texture {
    const uint8_t* bits;
    ptrdiff_t stride;
    int32_t bytesPerPixel;
    uint32_t width, height;  // 0 for a texture without texels
    int32_t rowDivisor;
    int32_t rowShift;        // rowDivisor 1 or 2 as a shift; -1 for any other divisor
    // Coordinates with 0 <= uf < fastU and 0 <= vf < fastV have both neighbours inside the
    // texture and non-negative fractions.
    double fastU, fastV;
};

struct Light {
    bool lit;  // L >= 0
    double p;
    double channel[4];
    uint8_t table[256]; // Tone::Table: the shaded value of each texel value, all channels
};

// The colour register and whether a texel of this triangle has been shaded into it.
struct ColourRegister {
    uint8_t channel[4];
    bool set;
};

inline void ChannelsOf(uint32_t colour, double channels[4]) {
    channels[0] = (colour >> 16) & 0xFF;
    channels[1] = (colour >> 8) & 0xFF;
    channels[2] = colour & 0xFF;
    channels[3] = 0;
}

// Truncation toward zero for values known to lie well within int32, or not a number (0).
inline int32_t TruncSmall(double value) {
    return value == value ? static_cast<int32_t>(value) : 0;
}

// trunc(value) clamped to 0..255; not a number gives 0.
inline uint8_t ClampToByte(double value) {
    return value > 0.0 ? (value < 255.0 ? static_cast<uint8_t>(static_cast<int32_t>(value)) : 255)
                       : 0;
}

inline uint8_t ShadeAny(const Light& light, int32_t texel, int32_t channel) {
    const double t = texel;
    return ClampToByte(light.lit ? t + (light.channel[channel] - t) * light.p : t - t * light.p);
}

// Texel value of one channel, bilinear with the fallback at the right and lower border.
inline int32_t TexelValue(const uint8_t* p, int32_t channel, int32_t bpp, ptrdiff_t stride,
                          bool right, bool lower, double fu, double fv) {
    const int32_t p00 = p[channel];
    if (right) {
        const int32_t p10 = p[bpp + channel];
        const int32_t a = TruncSmall(p00 + (p10 - p00) * fu);
        if (!lower) return a;
        const int32_t p01 = p[stride + channel];
        const int32_t p11 = p[stride + bpp + channel];
        const int32_t b = TruncSmall(p01 + (p11 - p01) * fu);
        return TruncSmall(a + (b - a) * fv);
    }
    if (lower) {
        const int32_t p01 = p[stride + channel];
        return TruncSmall(p00 + (p01 - p00) * fv);
    }
    return p00;
}

inline const uint8_t* TexelAddress(const Texture& texture, int32_t tu, int32_t tv) {
    return texture.bits + static_cast<ptrdiff_t>(tv / texture.rowDivisor) * texture.stride +
           static_cast<ptrdiff_t>(tu) * texture.bytesPerPixel;
}

// The colour of a textured pixel with texture coordinates (uf, vf) into the register, for any
// coordinates and any light. True when the texel lies inside the texture.
inline bool ShadeTexel(const Texture& texture, const Light& light, double uf, double vf,
                int32_t channels, ColourRegister& colour) {
    const int32_t tu = TruncToInt32(uf), tv = TruncToInt32(vf);
    if (static_cast<uint32_t>(tu) < texture.width && static_cast<uint32_t>(tv) < texture.height) {
        const double fu = uf - tu, fv = vf - tv;
        const uint8_t* p = TexelAddress(texture, tu, tv);
        const bool right = static_cast<uint32_t>(tu) + 1 < texture.width;
        const bool lower = static_cast<int64_t>(tv) + texture.rowDivisor < texture.height;
        for (int32_t c = 0; c < channels; ++c) {
            colour.channel[c] = ShadeAny(
                light, TexelValue(p, c, texture.bytesPerPixel, texture.stride, right, lower, fu, fv),
                c);
        }
        colour.set = true;
        return true;
    }
    if (colour.set || texture.width == 0 || texture.height == 0) return false;
    // Nothing shaded yet: the nearest texel inside the texture, unfiltered.
    const int32_t cu = tu < 0 ? 0 : (static_cast<uint32_t>(tu) >= texture.width
                                         ? static_cast<int32_t>(texture.width - 1) : tu);
    const int32_t cv = tv < 0 ? 0 : (static_cast<uint32_t>(tv) >= texture.height
                                         ? static_cast<int32_t>(texture.height - 1) : tv);
    const uint8_t* p = TexelAddress(texture, cu, cv);
    for (int32_t c = 0; c < channels; ++c) colour.channel[c] = ShadeAny(light, p[c], c);
    colour.set = true;
    return false;
}

// Fills light.table for a triangle of tone Lit or Dark whose channels 0 to 2 have the same
// light value: entry T is the shaded value the interior path gives texel value T.
inline void FillShadeTable(Light& light, Tone tone) {
    const double c = light.channel[0], p = light.p;
    for (int32_t value = 0; value < 256; ++value) {
        const double t = value;
        const double shaded = tone == Tone::Lit ? t + (c - t) * p : t - t * p;
        light.table[value] = static_cast<uint8_t>(static_cast<int32_t>(shaded));
    }
}

// The interior path colours several pixels side by side, one pixel per lane of a vector of
// doubles: four lanes in the AVX2 copy, two in the SSE2 copy. Each lane does the plain
// per-pixel operations in their order, so every lane gives the bits of one pixel coloured
// alone. The helpers below are the one place where the two widths differ; arithmetic is
// written with the compiler's vector operators, one IEEE operation per lane each.
namespace lanes {

#if defined(RASTER_AVX2)
constexpr int32_t kCount = 4;
using Doubles = __m256d;
#else
constexpr int32_t kCount = 2;
using Doubles = __m128d;
#endif

// Channel values 0..2 of a texel corner per lane.
struct Corner {
    Doubles channel[3];
};

#if defined(RASTER_AVX2)
inline Doubles Broadcast(double value) { return _mm256_set1_pd(value); }
inline Doubles And(Doubles a, Doubles b) { return _mm256_and_pd(a, b); }
inline Doubles AtLeast(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
inline Doubles Below(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
inline int32_t Signs(Doubles v) { return _mm256_movemask_pd(v); }
// Truncation toward zero into the int32 lanes 0..kCount-1, and back.
inline __m128i Truncate(Doubles v) { return _mm256_cvttpd_epi32(v); }
inline Doubles ToDoubles(__m128i v) { return _mm256_cvtepi32_pd(v); }
// The lanes' u and v from kCount (u, v) pairs. Each pair is read on its own, as it was
// stored, so that the reads take the stored values straight from the store queue.
inline void SplitPairs(const __m128d* pairs, Doubles& u, Doubles& v) {
    const Doubles first = _mm256_insertf128_pd(_mm256_castpd128_pd256(pairs[0]), pairs[1], 1);
    const Doubles second = _mm256_insertf128_pd(_mm256_castpd128_pd256(pairs[2]), pairs[3], 1);
    // Lanes in the order 0, 2, 1, 3 after the unpacking, put back in order.
    u = _mm256_permute4x64_pd(_mm256_unpacklo_pd(first, second), 0xD8);
    v = _mm256_permute4x64_pd(_mm256_unpackhi_pd(first, second), 0xD8);
}
// Byte `first + c` of each lane's word, as doubles, for channel c.
inline Corner CornerOf(__m128i words, int8_t first) {
    Corner corner;
    for (int8_t c = 0; c < 3; ++c) {
        const int8_t b = static_cast<int8_t>(first + c);
        const __m128i pick = _mm_setr_epi8(b, -1, -1, -1, static_cast<int8_t>(b + 4), -1, -1, -1,
                                           static_cast<int8_t>(b + 8), -1, -1, -1,
                                           static_cast<int8_t>(b + 12), -1, -1, -1);
        corner.channel[c] = _mm256_cvtepi32_pd(_mm_shuffle_epi8(words, pick));
    }
    return corner;
}

// The four texel corners of each lane's texel (tu, tv); lanes outside `inside` read texel
// (0, 0), which exists whenever any lane is inside. The gathers take 32-bit offsets (the form
// that also holds in 32-bit code, where 64-bit ones are not relied on).
inline void LoadCorners(const Texture& texture, __m128i tu, __m128i tv, Doubles inside,
                        Corner corners[4]) {
    const __m128i row = _mm_srl_epi32(tv, _mm_cvtsi32_si128(texture.rowShift));
    const __m128i column = _mm_add_epi32(tu, _mm_add_epi32(tu, tu));
    // The lanes' inside masks, from one of 64 bits per lane to one of 32.
    const __m128i laneInside = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_castpd_si256(inside), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    const __m128i offset = _mm_and_si128(
        _mm_add_epi32(_mm_mullo_epi32(row, _mm_set1_epi32(static_cast<int32_t>(texture.stride))),
                      column),
        laneInside);
    // p00 and p10 from the upper row, p01 and p11 from the lower one; p11 read as the four
    // bytes ending with its last channel, so that no read passes that byte.
    const uint8_t* upper = texture.bits;
    const uint8_t* lower = texture.bits + texture.stride;
    const auto gather = [&offset](const uint8_t* base) {
        return _mm_i32gather_epi32(reinterpret_cast<const int*>(base), offset, 1);
    };
    corners[0] = CornerOf(gather(upper), 0);
    corners[1] = CornerOf(gather(upper + 3), 0);
    corners[2] = CornerOf(gather(lower), 0);
    corners[3] = CornerOf(gather(lower + 2), 1);
}
#else
inline Doubles Broadcast(double value) { return _mm_set1_pd(value); }
inline Doubles And(Doubles a, Doubles b) { return _mm_and_pd(a, b); }
inline Doubles AtLeast(Doubles a, Doubles b) { return _mm_cmpge_pd(a, b); }
inline Doubles Below(Doubles a, Doubles b) { return _mm_cmplt_pd(a, b); }
inline int32_t Signs(Doubles v) { return _mm_movemask_pd(v); }
inline __m128i Truncate(Doubles v) { return _mm_cvttpd_epi32(v); }
inline Doubles ToDoubles(__m128i v) { return _mm_cvtepi32_pd(v); }
inline void SplitPairs(const __m128d* pairs, Doubles& u, Doubles& v) {
    u = _mm_unpacklo_pd(pairs[0], pairs[1]);
    v = _mm_unpackhi_pd(pairs[0], pairs[1]);
}
// Bytes 0..7 at a (lane 0) and at b (lane 1) as doubles, byte j in pairs[j].
inline void BytePairs(const uint8_t* a, const uint8_t* b, Doubles pairs[8]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));  // a0 b0 a1 b1 ... a7 b7
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    const __m128i quads[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                              _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    for (int32_t j = 0; j < 8; j += 2) {
        pairs[j] = _mm_cvtepi32_pd(quads[j / 2]);
        pairs[j + 1] = _mm_cvtepi32_pd(_mm_srli_si128(quads[j / 2], 8));
    }
}

// Address of the texel (tu, tv) of a lane inside, else of texel (0, 0), which exists whenever
// any lane is inside.
inline const uint8_t* LaneTexel(const Texture& texture, int32_t tu, int32_t tv, bool inside) {
    if (!inside) return texture.bits;
    return texture.bits + static_cast<ptrdiff_t>(tv >> texture.rowShift) * texture.stride +
           static_cast<ptrdiff_t>(tu) * 3;
}

inline void LoadCorners(const Texture& texture, __m128i tu, __m128i tv, Doubles inside,
                        Corner corners[4]) {
    const int32_t mask = Signs(inside);
    const uint8_t* a = LaneTexel(texture, _mm_cvtsi128_si32(tu), _mm_cvtsi128_si32(tv),
                                 (mask & 1) != 0);
    const uint8_t* b = LaneTexel(texture, _mm_cvtsi128_si32(_mm_srli_si128(tu, 4)),
                                 _mm_cvtsi128_si32(_mm_srli_si128(tv, 4)), (mask & 2) != 0);
    // Upper row: p00 and p10 are bytes 0..5 at the texel (bytes 6 and 7 lie in the row or in
    // the lower row, which exists). Lower row: p01 and p11 are bytes 2..7 from two bytes before
    // them, so that no read passes p11's last byte.
    Doubles upper[8], lower[8];
    BytePairs(a, b, upper);
    BytePairs(a + texture.stride - 2, b + texture.stride - 2, lower);
    for (int32_t c = 0; c < 3; ++c) {
        corners[0].channel[c] = upper[c];
        corners[1].channel[c] = upper[3 + c];
        corners[2].channel[c] = lower[2 + c];
        corners[3].channel[c] = lower[5 + c];
    }
}
#endif

// trunc(from + (to - from) * fraction) per lane, as doubles.
inline Doubles Blend(Doubles from, Doubles to, Doubles fraction) {
    return ToDoubles(Truncate(from + (to - from) * fraction));
}

}  // namespace lanes

// The interior path for lanes::kCount pixels at once, whose texel coordinates (u / w, v / w)
// are the pairs at uv. Returns the mask of the lanes whose texel and its right and lower
// neighbours lie inside the texture with fractions not negative; int32 lane i of colours takes
// the shaded colour of those (channel c in byte c; by table: the texel, see TableColour). The texture has three bytes per pixel, at least
// six bytes per row, a row divisor of 1 or 2 and byte offsets that fit in 32 bits; every
// intermediate stays within 0..255, so the truncations need no test and the light no clamp.
template <Tone kTone>
inline int32_t InteriorColours(const Texture& texture, const Light& light, const __m128d* uv,
                               __m128i& colours) {
    using namespace lanes;
    Doubles uf, vf;
    SplitPairs(uv, uf, vf);
    const Doubles zero = Broadcast(0.0);
    const Doubles inside =
        And(And(AtLeast(uf, zero), Below(uf, Broadcast(texture.fastU))),
            And(AtLeast(vf, zero), Below(vf, Broadcast(texture.fastV))));
    const int32_t mask = Signs(inside);
    colours = _mm_setzero_si128();
    if (mask == 0) return 0;
    const __m128i tu = Truncate(uf), tv = Truncate(vf);
    const Doubles fu = uf - ToDoubles(tu), fv = vf - ToDoubles(tv);
    Corner corners[4];  // p00, p10, p01, p11
    LoadCorners(texture, tu, tv, inside, corners);
    __m128i shaded[3];
    for (int32_t c = 0; c < 3; ++c) {
        // a = trunc(p00 + (p10 - p00) * fu), b = trunc(p01 + (p11 - p01) * fu),
        // T = trunc(a + (b - a) * fv).
        const Doubles a = Blend(corners[0].channel[c], corners[1].channel[c], fu);
        const Doubles b = Blend(corners[2].channel[c], corners[3].channel[c], fu);
        shaded[c] = Truncate(a + (b - a) * fv);
        if (kTone == Tone::Lit || kTone == Tone::Dark) {
            const Doubles t = ToDoubles(shaded[c]);
            const Doubles p = Broadcast(light.p);
            shaded[c] = Truncate(kTone == Tone::Lit ? t + (Broadcast(light.channel[c]) - t) * p
                                                    : t - t * p);
        }
    }
    colours = _mm_or_si128(
        shaded[0], _mm_or_si128(_mm_slli_epi32(shaded[1], 8), _mm_slli_epi32(shaded[2], 16)));
    return mask;
}

// The colour of a texel value (channel c in byte c) shaded by the triangle's table.
inline int32_t TableColour(const Light& light, int32_t texel) {
    const uint32_t t = static_cast<uint32_t>(texel);
    const uint8_t* table = light.table;
    return static_cast<int32_t>(table[t & 0xFF] | (uint32_t{table[(t >> 8) & 0xFF]} << 8) |
                                (uint32_t{table[(t >> 16) & 0xFF]} << 16));
}

}  // namespace
}  // namespace raster
