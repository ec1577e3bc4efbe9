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
    __m128d packed[2];  // channels 0, 1 and 2, 3
    __m128d packedP;    // p in both lanes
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
inline __attribute__((always_inline)) bool ShadeTexel(const Texture& texture, const Light& light,
                                                     double uf, double vf, int32_t channels,
                                                     ColourRegister& colour) {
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

// Eight bytes at address.
inline __m128i LoadEightBytes(const uint8_t* address) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(address));
}

// Eight bytes at a and eight at b in one register, a first.
inline __m128i LoadTwoEights(const uint8_t* a, const uint8_t* b) {
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(LoadEightBytes(a)), reinterpret_cast<const double*>(b)));
}

// The light applied to two texel values in double lanes, truncated.
template <Tone kTone>
inline __m128i ShadePair(__m128d texel, __m128d light, __m128d p) {
    if (kTone == Tone::Lit) {
        return _mm_cvttpd_epi32(_mm_add_pd(texel, _mm_mul_pd(_mm_sub_pd(light, texel), p)));
    }
    return _mm_cvttpd_epi32(_mm_sub_pd(texel, _mm_mul_pd(texel, p)));
}

// Fills light.table for a triangle of tone Lit or Dark whose channels 0 to 2 have the same
// light value: entry T is the value ShadePair gives texel value T.
inline void FillShadeTable(Light& light, Tone tone) {
    const double c = light.channel[0], p = light.p;
    for (int32_t value = 0; value < 256; ++value) {
        const double t = value;
        const double shaded = tone == Tone::Lit ? t + (c - t) * p : t - t * p;
        light.table[value] = static_cast<uint8_t>(static_cast<int32_t>(shaded));
    }
}

// Address of texel (tu, tv) for the interior path, where tv is not negative and the texture's
// row divisor is 1 or 2.
inline const uint8_t* InteriorTexelAddress(const Texture& texture, __m128i texel) {
    const int32_t tu = _mm_cvtsi128_si32(texel);
    const int32_t tv = _mm_cvtsi128_si32(_mm_srli_si128(texel, 4));
    return texture.bits + static_cast<ptrdiff_t>(tv >> texture.rowShift) * texture.stride +
           static_cast<ptrdiff_t>(tu) * texture.bytesPerPixel;
}

// The shaded colour (channel c in byte c) of a texel whose four neighbours lie inside a texture
// of three bytes per pixel and at least six bytes per row, and whose fractions (fu, fv) are not
// negative, all channels at once: every intermediate stays within 0..255, so the truncations
// need no test and the light no clamp. The texel bytes are turned into doubles once; their
// differences are whole numbers and exact in double, so every sum and product is the one of
// the plain per-channel formula.
// Channels 0..2 (int32 lanes 0..2, each 0..255) shaded by the triangle's table, channel c in
// byte c.
inline int32_t TableShade(const Light& light, __m128i texel) {
    const __m128i words = _mm_packs_epi32(texel, texel);
    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    const uint8_t* table = light.table;
    return static_cast<int32_t>(table[bytes & 0xFF] | (uint32_t{table[(bytes >> 8) & 0xFF]} << 8) |
                                (uint32_t{table[(bytes >> 16) & 0xFF]} << 16));
}

#if defined(RASTER_AVX2)
// The AVX2 form: channels 0..2 (and a fourth lane that is never written out) side by side in
// one register of four doubles, the same operations per lane in the same order.
template <Tone kTone>
inline int32_t InteriorColour(const Texture& texture, const Light& light, const uint8_t* p,
                              __m128d fraction) {
    int32_t word[4];
    // p00 and p10 from the upper row; p01 and p11 from the lower one, p11 read as the four
    // bytes ending with its last channel and shifted down, so no read passes that byte.
    std::memcpy(&word[0], p, 4);
    std::memcpy(&word[1], p + 3, 4);
    std::memcpy(&word[2], p + texture.stride, 4);
    std::memcpy(&word[3], p + texture.stride + 2, 4);
    const __m256d p00 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word[0])));
    const __m256d p10 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word[1])));
    const __m256d p01 = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word[2])));
    const __m256d p11 =
        _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_srli_si128(_mm_cvtsi32_si128(word[3]), 1)));
    const __m256d fu = _mm256_broadcastsd_pd(fraction);
    const __m256d fv = _mm256_broadcastsd_pd(_mm_unpackhi_pd(fraction, fraction));
    // a = trunc(p00 + (p10 - p00) * fu), b = trunc(p01 + (p11 - p01) * fu) per channel.
    const __m256d a = _mm256_cvtepi32_pd(
        _mm256_cvttpd_epi32(_mm256_add_pd(p00, _mm256_mul_pd(_mm256_sub_pd(p10, p00), fu))));
    const __m256d b = _mm256_cvtepi32_pd(
        _mm256_cvttpd_epi32(_mm256_add_pd(p01, _mm256_mul_pd(_mm256_sub_pd(p11, p01), fu))));
    // T = trunc(a + (b - a) * fv).
    const __m256d t = _mm256_add_pd(a, _mm256_mul_pd(_mm256_sub_pd(b, a), fv));
    __m128i texel = _mm256_cvttpd_epi32(t);
    if (kTone == Tone::Table) return TableShade(light, texel);
    if (kTone != Tone::None) {
        const __m256d value = _mm256_cvtepi32_pd(texel);
        const __m256d shadeP = _mm256_set1_pd(light.p);
        if (kTone == Tone::Lit) {
            const __m256d toward = _mm256_loadu_pd(light.channel);
            texel = _mm256_cvttpd_epi32(
                _mm256_add_pd(value, _mm256_mul_pd(_mm256_sub_pd(toward, value), shadeP)));
        } else {
            texel = _mm256_cvttpd_epi32(_mm256_sub_pd(value, _mm256_mul_pd(value, shadeP)));
        }
    }
    const __m128i words = _mm_packs_epi32(texel, texel);
    return _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
}
#else
template <Tone kTone>
inline int32_t InteriorColour(const Texture& texture, const Light& light, const uint8_t* p,
                              __m128d fraction) {
    const __m128i zero = _mm_setzero_si128();
    // Upper row: p00 and p10 are bytes 0..5 at p (bytes 6 and 7 lie in the row or in the lower
    // row, which exists). Lower row: p01 and p11 are read from two bytes before them, so that
    // no read passes p11's last byte; the shift drops the two extra bytes.
    const __m128i upper = _mm_unpacklo_epi8(LoadEightBytes(p), zero);
    const __m128i lower =
        _mm_unpacklo_epi8(_mm_srli_si128(LoadEightBytes(p + texture.stride - 2), 2), zero);
    // Int32 lanes: upperLow = p00 c0 c1 c2, p10 c0; upperHigh = p10 c1 c2, ...; lower alike.
    const __m128i upperLow = _mm_unpacklo_epi16(upper, zero);
    const __m128i upperHigh = _mm_unpackhi_epi16(upper, zero);
    const __m128i lowerLow = _mm_unpacklo_epi16(lower, zero);
    const __m128i lowerHigh = _mm_unpackhi_epi16(lower, zero);
    // Per channel c a pair (upper row, lower row): base (p00, p01), right (p10, p11).
    const __m128i m0 = _mm_unpacklo_epi32(upperLow, lowerLow);    // base c0, base c1
    const __m128i m1 = _mm_unpackhi_epi32(upperLow, lowerLow);    // base c2, right c0
    const __m128i m2 = _mm_unpacklo_epi32(upperHigh, lowerHigh);  // right c1, right c2
    const __m128d base0 = _mm_cvtepi32_pd(m0);
    const __m128d base1 = _mm_cvtepi32_pd(_mm_srli_si128(m0, 8));
    const __m128d base2 = _mm_cvtepi32_pd(m1);
    const __m128d right0 = _mm_cvtepi32_pd(_mm_srli_si128(m1, 8));
    const __m128d right1 = _mm_cvtepi32_pd(m2);
    const __m128d right2 = _mm_cvtepi32_pd(_mm_srli_si128(m2, 8));
    const __m128d fu = _mm_unpacklo_pd(fraction, fraction);
    const __m128d fv = _mm_unpackhi_pd(fraction, fraction);
    // (a, b) of channel c: trunc(p00 + (p10 - p00) * fu), trunc(p01 + (p11 - p01) * fu).
    const __m128i ab0 =
        _mm_cvttpd_epi32(_mm_add_pd(base0, _mm_mul_pd(_mm_sub_pd(right0, base0), fu)));
    const __m128i ab1 =
        _mm_cvttpd_epi32(_mm_add_pd(base1, _mm_mul_pd(_mm_sub_pd(right1, base1), fu)));
    const __m128i ab2 =
        _mm_cvttpd_epi32(_mm_add_pd(base2, _mm_mul_pd(_mm_sub_pd(right2, base2), fu)));
    // T = trunc(a + (b - a) * fv): channels 0 and 1 in one pair, channel 2 in the low lane.
    const __m128i ab01 = _mm_unpacklo_epi32(ab0, ab1);  // a0, a1, b0, b1
    const __m128d a01 = _mm_cvtepi32_pd(ab01);
    const __m128d b01 = _mm_cvtepi32_pd(_mm_srli_si128(ab01, 8));
    const __m128d a2b2 = _mm_cvtepi32_pd(ab2);
    const __m128d b2 = _mm_unpackhi_pd(a2b2, a2b2);
    __m128i t01 = _mm_cvttpd_epi32(_mm_add_pd(a01, _mm_mul_pd(_mm_sub_pd(b01, a01), fv)));
    __m128i t2 = _mm_cvttpd_epi32(_mm_add_pd(a2b2, _mm_mul_pd(_mm_sub_pd(b2, a2b2), fv)));
    if (kTone == Tone::Table) return TableShade(light, _mm_unpacklo_epi64(t01, t2));
    if (kTone != Tone::None) {
        t01 = ShadePair<kTone>(_mm_cvtepi32_pd(t01), light.packed[0], light.packedP);
        t2 = ShadePair<kTone>(_mm_cvtepi32_pd(t2), light.packed[1], light.packedP);
    }
    // Lanes t0, t1, t2 and one more, packed to bytes; the fourth byte is not written.
    const __m128i t = _mm_unpacklo_epi64(t01, t2);
    const __m128i words = _mm_packs_epi32(t, t);
    return _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
}
#endif

}  // namespace
}  // namespace raster
