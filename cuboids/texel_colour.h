// The colour of a textured pixel: bilinear sampling of the texture at (u / w, v / w) with the
// fallbacks at its right and lower border, and the light of the triangle applied to each
// channel. Used by the triangle rasterizer only.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/numeric.h"

namespace raster {

// How the light changes a texel value T, fixed per triangle. None: P is 0, T stays. Lit and
// Dark: P lies in (0, 1] and L >= 0 (T moves toward the light colour) or L < 0 (toward black);
// the result then stays within 0..255 without clamping. Any: every other P (not a number,
// negative, above 1) in the clamped general form.
enum class Tone { None, Lit, Dark, Any };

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
// coordinates and any light.
inline void ShadeTexel(const Texture& texture, const Light& light, double uf, double vf,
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
        return;
    }
    if (colour.set || texture.width == 0 || texture.height == 0) return;
    // Nothing shaded yet: the nearest texel inside the texture, unfiltered.
    const int32_t cu = tu < 0 ? 0 : (static_cast<uint32_t>(tu) >= texture.width
                                         ? static_cast<int32_t>(texture.width - 1) : tu);
    const int32_t cv = tv < 0 ? 0 : (static_cast<uint32_t>(tv) >= texture.height
                                         ? static_cast<int32_t>(texture.height - 1) : tv);
    const uint8_t* p = TexelAddress(texture, cu, cv);
    for (int32_t c = 0; c < channels; ++c) colour.channel[c] = ShadeAny(light, p[c], c);
    colour.set = true;
}

// Four bytes at address as four int32 lanes.
inline __m128i LoadFourBytes(const uint8_t* address) {
    int32_t bits;
    std::memcpy(&bits, address, sizeof bits);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero);
}

inline __m128d LowLanes(__m128i lanes) { return _mm_cvtepi32_pd(lanes); }
inline __m128d HighLanes(__m128i lanes) { return _mm_cvtepi32_pd(_mm_srli_si128(lanes, 8)); }

// trunc(base + delta * f) in double for each int32 lane (all lanes hold small values).
inline __m128i LerpTrunc(__m128i base, __m128i delta, __m128d f) {
    const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(LowLanes(base), _mm_mul_pd(LowLanes(delta), f)));
    const __m128i high =
        _mm_cvttpd_epi32(_mm_add_pd(HighLanes(base), _mm_mul_pd(HighLanes(delta), f)));
    return _mm_unpacklo_epi64(low, high);
}

// The light applied to two texel values in double lanes, truncated.
template <Tone kTone>
inline __m128i ShadePair(__m128d texel, __m128d light, __m128d p) {
    if (kTone == Tone::Lit) {
        return _mm_cvttpd_epi32(_mm_add_pd(texel, _mm_mul_pd(_mm_sub_pd(light, texel), p)));
    }
    return _mm_cvttpd_epi32(_mm_sub_pd(texel, _mm_mul_pd(texel, p)));
}

// Address of texel (tu, tv) for the interior path, where tv is not negative and the texture's
// row divisor is 1 or 2.
inline const uint8_t* InteriorTexelAddress(const Texture& texture, __m128i texel) {
    const int32_t tu = _mm_cvtsi128_si32(texel);
    const int32_t tv = _mm_cvtsi128_si32(_mm_srli_si128(texel, 4));
    return texture.bits + static_cast<ptrdiff_t>(tv >> texture.rowShift) * texture.stride +
           static_cast<ptrdiff_t>(tu) * texture.bytesPerPixel;
}

// The shaded colour (channel c in byte c) of a texel whose four neighbours lie inside the
// texture and whose fractions (fu, fv) are not negative, all channels at once: every
// intermediate stays within 0..255, so the truncations need no test and the light no clamp.
template <Tone kTone>
inline int32_t InteriorColour(const Texture& texture, const Light& light, const uint8_t* p,
                              __m128d fraction) {
    const int32_t bpp = texture.bytesPerPixel;
    const uint8_t* q = p + texture.stride;
    // The right neighbour's bytes are read from one byte before it, so that no read passes
    // its last byte; the shift drops the extra byte.
    const __m128i p00 = LoadFourBytes(p);
    const __m128i p10 = _mm_srli_si128(LoadFourBytes(p + bpp - 1), 4);
    const __m128i p01 = LoadFourBytes(q);
    const __m128i p11 = _mm_srli_si128(LoadFourBytes(q + bpp - 1), 4);
    const __m128d fu = _mm_unpacklo_pd(fraction, fraction);
    const __m128d fv = _mm_unpackhi_pd(fraction, fraction);
    const __m128i a = LerpTrunc(p00, _mm_sub_epi32(p10, p00), fu);
    const __m128i b = LerpTrunc(p01, _mm_sub_epi32(p11, p01), fu);
    __m128i t = LerpTrunc(a, _mm_sub_epi32(b, a), fv);
    if (kTone != Tone::None) {
        const __m128i low = ShadePair<kTone>(LowLanes(t), light.packed[0], light.packedP);
        const __m128i high = ShadePair<kTone>(HighLanes(t), light.packed[1], light.packedP);
        t = _mm_unpacklo_epi64(low, high);
    }
    const __m128i words = _mm_packs_epi32(t, t);
    return _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
}

}  // namespace raster
