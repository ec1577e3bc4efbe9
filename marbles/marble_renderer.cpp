#include "marble_renderer.h"

#include <cmath>
#include <cstring>

#include "byte_blend.h"
#include "core/numeric.h"
#include "marbles_vector_code.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every pixel is computed with the same double operations in the same order as the plain
// per-pixel reading: the projected offsets rounded to float, the squared distance, the signed
// height h, the normal (dx / R', dy / R', h / R') rounded to float, the light cosine
// (z + y) + x rounded to float, the power by square-and-multiply, then truncation and
// clamping. Work that depends only on the column or the row is done once per column or row,
// and only the covered run of each row is visited. The SSE2 path computes two pixels at a time
// with the same IEEE operations, so it stores the same bytes (the roots and divisions four at a
// time where the processor has AVX2, marbles_vector_code.h); a blend whose double sum is exact is done
// in whole numbers instead (byte_blend.h), which gives the same truncation.

namespace {

int32_t ClampToSize(int32_t value, int32_t size) {
    return value < 0 ? 0 : (value >= size ? size - 1 : value);
}

int32_t ClampToByte(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// Pixels per shading stage, and the column room DrawMarble keeps on its stack.
constexpr int32_t kColumnChunk = 256;

// What every pixel of one marble shares.
struct MarbleShading {
    float x, y;            // projected centre
    float radius;          // projected radius R'
    double radiusSquared;  // Q = R' * R' rounded to float
    int32_t radiusWhole;   // trunc(R'): the limit of the truncated distance
    double coverageLimit;  // squared distances below this one are covered
    Vector3 light;         // light direction
    bool flat;             // no light direction: every pixel takes the marble colour
    double impact;
    int32_t gloss;
    double marble[4];  // channels in pixel byte order (blue, green, red, 0)
    double lightColour[4];
    double alpha;          // opacity
    bool opaque;           // opacity 1: o + (v - o) * 1 is v
    bool colourInRange;    // every shaded channel value stays within +-2^30 (or is NaN)
    bool alphaWithinUnit;  // opacity within 0..1: the blend stays between o and v
    ByteBlend blend;       // the blend in whole numbers, where that is exact
};

// A pixel counts when its distance from the projected centre, truncated, does not exceed the
// truncated radius T; pixels just outside the exact circle therefore still count. The root is
// monotone, so that holds exactly for squared distances below the smallest one whose root
// reaches T + 1 (a not-a-number distance truncates to 0 and counts). The search steps through
// doubles in our own code and is bounded, so it ends whatever state the floating-point unit is in.
double CoverageLimit(int32_t radiusWhole) {
    return SmallestDoubleWithRootAtLeast(static_cast<double>(radiusWhole) + 1.0);
}

// dxSquared holds the squared column offsets of the columns x0, x0 + 1, ...
bool IsCovered(const MarbleShading& m, const double* dxSquared, int32_t x0, double dySquared,
               int32_t x) {
    return !(dxSquared[x - x0] + dySquared >= m.coverageLimit);
}

// The covered pixels of one row form one run: the squared distance falls and then rises along
// the row. Finds the run within [x0, x1], starting from the run in *first, *last when
// estimated is true (the previous row's) and correcting it with the exact test; returns false
// when no pixel of the row there is covered. dxSquared starts at column x0.
bool CoveredRun(const MarbleShading& m, const double* dxSquared, int32_t x0, int32_t x1,
                double dySquared, bool estimated, int32_t* first, int32_t* last) {
    if (m.radiusWhole == INT32_MAX) {  // every distance passes a saturated limit
        *first = x0;
        *last = x1;
        return true;
    }
#if defined(__SSE2__)
    if (x1 - x0 < 64) {  // a narrow box: every column tested, two at a time, without branches
        const int32_t columns = x1 - x0 + 1;
        const __m128d row = _mm_set1_pd(dySquared), limit = _mm_set1_pd(m.coverageLimit);
        uint64_t covered = 0;
        for (int32_t k = 0; k < columns; k += 2) {  // the column room has one spare entry
            const __m128d lanes =
                _mm_cmpnge_pd(_mm_add_pd(_mm_loadu_pd(dxSquared + k), row), limit);
            covered |= static_cast<uint64_t>(_mm_movemask_pd(lanes)) << k;
        }
        if (columns < 64) covered &= (uint64_t{1} << columns) - 1;
        if (covered == 0) return false;
        *first = x0 + __builtin_ctzll(covered);
        *last = x0 + 63 - __builtin_clzll(covered);
        return true;
    }
#endif
    // The nearest pixel of the row lies at trunc(X') or the next column (clamped to [x0, x1]).
    int32_t seed = TruncToInt32(m.x);
    seed = seed < x0 ? x0 : (seed > x1 ? x1 : seed);
    if (!IsCovered(m, dxSquared, x0, dySquared, seed)) {
        if (seed == x1 || !IsCovered(m, dxSquared, x0, dySquared, seed + 1)) return false;
        ++seed;
    }
    int32_t right = estimated && *last > seed ? *last : seed;
    if (IsCovered(m, dxSquared, x0, dySquared, right)) {
        while (right < x1 && IsCovered(m, dxSquared, x0, dySquared, right + 1)) ++right;
    } else {
        while (!IsCovered(m, dxSquared, x0, dySquared, right)) --right;  // stops at seed at last
    }
    int32_t left = estimated && *first < seed ? *first : seed;
    if (IsCovered(m, dxSquared, x0, dySquared, left)) {
        while (left > x0 && IsCovered(m, dxSquared, x0, dySquared, left - 1)) --left;
    } else {
        while (!IsCovered(m, dxSquared, x0, dySquared, left)) ++left;
    }
    *first = left;
    *last = right;
    return true;
}

// One pixel, any pixel size.
void ShadePixel(const MarbleShading& m, double dxSquared, double normalX, double dySquared,
                double normalY, uint8_t* pixel, int32_t bytesPerPixel) {
    const double q = m.radiusSquared - (dxSquared + dySquared);
    const double h = q >= 0.0 ? std::sqrt(q) : -std::sqrt(-q);
    bool litSide = true;
    double e = 0.0;
    if (!m.flat) {
        const double normalZ = static_cast<float>(h / m.radius);
        const float cosine = static_cast<float>(normalZ * m.light.z + normalY + normalX);
        litSide = cosine >= 0.0f;
        e = PowInt(litSide ? cosine * m.impact : -static_cast<double>(cosine) * m.impact, m.gloss);
    }
    for (int32_t i = 0; i < bytesPerPixel; ++i) {
        const int32_t value =
            ClampToByte(litSide ? TruncToInt32(m.marble[i] * (1.0 - e) + m.lightColour[i] * e)
                                : TruncToInt32(m.marble[i] * (1.0 - e)));
        if (m.opaque) {
            pixel[i] = static_cast<uint8_t>(value);
            continue;
        }
        const int32_t old = pixel[i];
        pixel[i] = static_cast<uint8_t>(ClampToByte(TruncToInt32(old + (value - old) * m.alpha)));
    }
}

#if defined(__SSE2__)

// clamp(TruncToInt32(v), 0, 255) for both lanes, as whole numbers: not-a-number gives 0.
inline __m128i TruncToByte(__m128d v) {
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(255.0)));
}

// The marble's values broadcast to both lanes, made once per marble. The colour lanes follow
// the run's bytes: the 6 bytes of a pixel pair are the lanes (blue 0, green 0),
// (red 0, blue 1), (green 1, red 1).
struct PairConstants {
    __m128d alpha;
    __m128d marble[3], light[3];
    double radiusSquared, radius, lightZ, impact;  // Q, R', the light's z and the impact
    const MarblesVectorCode* code;                 // the roots and cosines of the active path
    explicit PairConstants(const MarbleShading& m)
        : alpha(_mm_set1_pd(m.alpha)),
          marble{_mm_set_pd(m.marble[1], m.marble[0]), _mm_set_pd(m.marble[0], m.marble[2]),
                 _mm_set_pd(m.marble[2], m.marble[1])},
          light{_mm_set_pd(m.lightColour[1], m.lightColour[0]),
                _mm_set_pd(m.lightColour[0], m.lightColour[2]),
                _mm_set_pd(m.lightColour[2], m.lightColour[1])},
          radiusSquared(m.radiusSquared),
          radius(m.radius),
          lightZ(m.light.z),
          impact(m.impact),
          code(&ActiveMarblesCode()) {}
};

// The light cosine of each pixel pair and, for the exponents 1 to 3, the shading term itself
// (the products PowInt forms: 1 * b is b); with gloss 0 the power's base is stored in term for
// the general square-and-multiply passes. The root and the division first, in a loop of their
// own: its short bodies let many pairs wait for the divider at once, which a body with the
// whole chain does not.
inline void CosineStage(const PairConstants& c, int32_t gloss, const double* dxSquared,
                        const double* normalX, double dySquared, double normalY, int32_t count,
                        double* term, double* litSide) {
    c.code->roots(dxSquared, dySquared, c.radiusSquared, c.radius, count, term);
    c.code->cosines(normalX, normalY, c.lightZ, c.impact, gloss, count, term, litSide);
}

// PowInt over a run whose bases are in term: the same multiplications in the same order.
void PowerStage(int32_t gloss, int32_t count, double* term, double* square) {
    int64_t n = gloss;
    const bool invert = n < 0;
    if (invert) n = -n;
    for (int32_t k = 0; k < count; k += 2) {
        _mm_store_pd(square + k, _mm_load_pd(term + k));
        _mm_store_pd(term + k, _mm_set1_pd(1.0));
    }
    while (n != 0) {
        if (n & 1) {
            for (int32_t k = 0; k < count; k += 2) {
                _mm_store_pd(term + k, _mm_mul_pd(_mm_load_pd(term + k), _mm_load_pd(square + k)));
            }
        }
        n >>= 1;
        if (n != 0) {
            for (int32_t k = 0; k < count; k += 2) {
                const __m128d v = _mm_load_pd(square + k);
                _mm_store_pd(square + k, _mm_mul_pd(v, v));
            }
        }
    }
    if (invert) {
        for (int32_t k = 0; k < count; k += 2) {
            _mm_store_pd(term + k, _mm_div_pd(_mm_set1_pd(1.0), _mm_load_pd(term + k)));
        }
    }
}

// The colours of a run from its shading terms, over the run's bytes two at a time, stored at
// pixel: blended there with the double formula when kBlendHere is set. kUnclamped: every
// channel value is within +-2^30 or not a number.
template <bool kUnclamped, bool kBlendHere>
void ColourStage(const PairConstants& c, const double* term, const double* litSide,
                 bool alphaWithinUnit, uint8_t* pixel, int32_t count) {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d alpha = c.alpha;
    const __m128d* const marble = c.marble;
    const __m128d* const light = c.light;
    const __m128i zero = _mm_setzero_si128();
    for (int32_t k = 0; k < count; k += 2, pixel += 6) {
        const bool single = k + 1 == count;  // a last pixel of its own: lanes 1 unused
        const __m128d e = _mm_load_pd(term + k);
        const __m128d keep = _mm_sub_pd(one, e);
        // The dark side adds light * 0, which leaves marble * (1 - e) as it is.
        const __m128d litTerm = _mm_and_pd(_mm_load_pd(litSide + k), e);
        const __m128d keepLanes[3] = {_mm_unpacklo_pd(keep, keep), keep,
                                      _mm_unpackhi_pd(keep, keep)};
        const __m128d litLanes[3] = {_mm_unpacklo_pd(litTerm, litTerm), litTerm,
                                     _mm_unpackhi_pd(litTerm, litTerm)};
        __m128i value[3];
        for (int32_t i = 0; i < 3; ++i) {
            const __m128d v =
                _mm_add_pd(_mm_mul_pd(marble[i], keepLanes[i]), _mm_mul_pd(light[i], litLanes[i]));
            // Within +-2^30 the truncation and the saturating packs below clamp as well (not a
            // number truncates to -2^31 and packs to 0, as it clamps to 0).
            value[i] = kUnclamped ? _mm_cvttpd_epi32(v) : TruncToByte(v);
        }
        if (kBlendHere) {
            uint32_t head = 0;
            uint16_t tail = 0;
            if (single) {
                head = pixel[0] | pixel[1] << 8 | static_cast<uint32_t>(pixel[2]) << 16;
            } else {
                std::memcpy(&head, pixel, 4);
                std::memcpy(&tail, pixel + 4, 2);
            }
            const __m128i bytes =
                _mm_insert_epi16(_mm_cvtsi32_si128(static_cast<int32_t>(head)), tail, 2);
            const __m128i words = _mm_unpacklo_epi8(bytes, zero);
            const __m128i low = _mm_unpacklo_epi16(words, zero);   // b0 g0 r0 b1
            const __m128i high = _mm_unpackhi_epi16(words, zero);  // g1 r1
            const __m128d old[3] = {_mm_cvtepi32_pd(low), _mm_cvtepi32_pd(_mm_srli_si128(low, 8)),
                                    _mm_cvtepi32_pd(high)};
            for (int32_t i = 0; i < 3; ++i) {
                const __m128d blended = _mm_add_pd(
                    old[i], _mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(value[i]), old[i]), alpha));
                // Between the old and the new byte for an opacity within 0..1.
                value[i] = alphaWithinUnit ? _mm_cvttpd_epi32(blended) : TruncToByte(blended);
            }
        }
        const __m128i lanes = _mm_unpacklo_epi64(value[0], value[1]);  // b0 g0 r0 b1
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(lanes, value[2]), zero);
        const uint32_t head = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
        if (single) {
            pixel[0] = static_cast<uint8_t>(head);
            pixel[1] = static_cast<uint8_t>(head >> 8);
            pixel[2] = static_cast<uint8_t>(head >> 16);
            break;
        }
        const uint16_t tail = static_cast<uint16_t>(_mm_extract_epi16(packed, 2));
        std::memcpy(pixel, &head, 4);
        std::memcpy(pixel + 4, &tail, 2);
    }
}

// A run of count (at most kColumnChunk) 3-byte pixels of one row, two at a time, in stages
// over the run: the light cosine, the shading term by square-and-multiply, then the colours.
// The column arrays hold one entry beyond the run for the unused lane of an odd count.
void ShadeRun(const MarbleShading& m, const PairConstants& c, const double* dxSquared,
              const double* normalX, double dySquared, double normalY, uint8_t* pixel,
              int32_t count) {
    alignas(16) double term[kColumnChunk];     // the shading term e
    alignas(16) double litSide[kColumnChunk];  // all bits set where the cosine is >= 0
    if (m.flat) {
        for (int32_t k = 0; k < count; k += 2) {
            _mm_store_pd(term + k, _mm_setzero_pd());
            _mm_store_pd(litSide + k, _mm_castsi128_pd(_mm_set1_epi32(-1)));
        }
    } else if (m.gloss >= 1 && m.gloss <= 3) {
        CosineStage(c, m.gloss, dxSquared, normalX, dySquared, normalY, count, term, litSide);
    } else {
        alignas(16) double square[kColumnChunk];  // square-and-multiply partials
        CosineStage(c, 0, dxSquared, normalX, dySquared, normalY, count, term, litSide);
        PowerStage(m.gloss, count, term, square);
    }
    // Blends that whole numbers give exactly take the shaded bytes from a run of their own.
    const bool blendAfter = !m.opaque && m.blend.exact;
    alignas(16) uint8_t shaded[3 * kColumnChunk];
    uint8_t* const out = blendAfter ? shaded : pixel;
    if (!m.opaque && !blendAfter) {
        ColourStage<false, true>(c, term, litSide, m.alphaWithinUnit, out, count);
    } else if (m.colourInRange) {
        ColourStage<true, false>(c, term, litSide, m.alphaWithinUnit, out, count);
    } else {
        ColourStage<false, false>(c, term, litSide, m.alphaWithinUnit, out, count);
    }
    if (blendAfter) BlendBytes(m.blend, pixel, shaded, pixel, 3 * static_cast<size_t>(count));
}

#endif

}  // namespace

void DrawMarbleWithColumns(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                           float radius, const MarbleShade* shade, float opacity,
                           const MarbleColumns& columns, MarbleRows rows) {
    if (target == nullptr || light == nullptr || centre == nullptr || shade == nullptr) return;
    const double eye = static_cast<float>(light->eyeDistance);
    // A sphere that reaches the eye's plane (its depth ahead of the eye at most its radius) is
    // not drawn: the viewer is inside it or it would be blown up to at least the eye distance.
    const double depth = eye + centre->z;
    if (!(depth > 0.0) || depth <= radius) return;
    const int32_t bytesPerPixel = target->bytesPerPixel;
    if (bytesPerPixel < 1 || bytesPerPixel > 4) return;
    if (opacity == 0.0f || opacity != opacity) return;
    const int32_t width = target->width, height = target->height;
    if (width < 1 || height < 1 || target->rowDivisor < 1) return;

    // Perspective projection.
    const double scale = eye / depth;
    const double halfWidth = width * 0.5, halfHeight = height * 0.5;
    MarbleShading m;
    m.x = static_cast<float>(halfWidth + (centre->x - halfWidth) * scale);
    m.y = static_cast<float>(halfHeight + (centre->y - halfHeight) * scale);
    m.radius = static_cast<float>(radius * scale);
    m.radiusSquared = static_cast<float>(static_cast<double>(m.radius) * m.radius);
    m.radiusWhole = TruncToInt32(m.radius);
    if (m.radiusWhole < 0) return;  // no distance truncates below 0
    m.coverageLimit = m.radiusWhole == INT32_MAX ? HUGE_VAL : CoverageLimit(m.radiusWhole);

    // The box, clamped to the target.
    const double r = m.radius;
    const int32_t y0 = ClampToSize(TruncToInt32(m.y - r), height);
    const int32_t y1 = ClampToSize(TruncToInt32(m.y + r + 0.999), height);
    const int32_t x0 = ClampToSize(TruncToInt32(m.x - r), width);
    const int32_t x1 = ClampToSize(TruncToInt32(m.x + r + 0.999), width);
    if (x1 == x0 || y1 == y0) return;

    m.light = Normalize(light->lightPosition);
    m.flat = !(m.light.x == m.light.x && m.light.y == m.light.y && m.light.z == m.light.z);
    m.impact = shade->impact;
    m.gloss = shade->gloss;
    const uint32_t colour = shade->colour, lightColour = light->lightColour;
    for (int32_t i = 0; i < 3; ++i) {
        m.marble[i] = (colour >> (16 - 8 * i)) & 0xFF;
        m.lightColour[i] = (lightColour >> (16 - 8 * i)) & 0xFF;
    }
    m.marble[3] = m.lightColour[3] = 0.0;
    m.alpha = opacity;
    m.opaque = opacity == 1.0f;
    m.alphaWithinUnit = opacity >= 0.0f && opacity <= 1.0f;
    m.blend = PrepareByteBlend(opacity);
    // Covered pixels lie within sqrt(coverage limit) of the centre, so no component of a normal
    // exceeds reach / R' (and a little for the roundings), nor the light cosine three times
    // that; with |e| up to 2^20 every channel value M * (1 - e) + L * e stays within 2^30.
    if (m.flat) {
        m.colourInRange = true;
    } else {
        const double reach = std::sqrt(std::fmax(m.coverageLimit, m.radiusSquared));
        const double cosineBound = 3.0 * (reach / r) * 1.001 * std::fabs(m.impact);
        m.colourInRange = m.gloss >= 0 && PowInt(cosineBound, m.gloss) <= 0x1p20;
    }

#if defined(__SSE2__)
    const PairConstants pairConstants(m);
#endif
    // Columns in slices of the scratch capacity (one slice when it holds the target width).
    for (int64_t start = x0; start <= x1; start += columns.capacity) {
        const int32_t slice = static_cast<int32_t>(start);
        const int32_t sliceLast = x1 - slice < columns.capacity ? x1 : slice + columns.capacity - 1;
        double* const dxSquared = columns.dxSquared;  // from column slice on
        double* const normalX = columns.normalX;
        for (int32_t k = 0; k <= sliceLast - slice + 1; ++k) {  // one spare column
            const float dx = static_cast<float>(static_cast<double>(slice) + k - m.x);
            dxSquared[k] = static_cast<double>(dx) * dx;
            normalX[k] = static_cast<double>(static_cast<float>(dx / r)) * m.light.x;
        }
        int32_t first = 0, last = 0;  // the covered run of the row before
        bool estimated = false;
        // The box's rows y0, y0 + rowDivisor, ... within rows.
        const int64_t step = target->rowDivisor;
        const int64_t firstY =
            rows.first <= y0 ? y0 : y0 + (rows.first - int64_t{y0} + step - 1) / step * step;
        const int64_t lastY = rows.last < y1 ? rows.last : y1;
        for (int64_t y = firstY; y <= lastY; y += step) {
            const double dy = static_cast<float>(static_cast<double>(y) - m.y);
            const double dySquared = dy * dy;
            if (!CoveredRun(m, dxSquared, slice, sliceLast, dySquared, estimated, &first, &last)) {
                estimated = false;
                continue;
            }
            estimated = true;
            const double normalY = static_cast<double>(static_cast<float>(dy / r)) * m.light.y;
            uint8_t* pixel = PixelAt(*target, first, static_cast<int32_t>(y));
            int32_t x = first;
#if defined(__SSE2__)
            if (bytesPerPixel == 3) {
                while (x <= last) {
                    const int32_t remaining = last - x + 1;
                    const int32_t count = remaining < kColumnChunk ? remaining : kColumnChunk;
                    ShadeRun(m, pairConstants, dxSquared + (x - slice), normalX + (x - slice),
                             dySquared, normalY, pixel, count);
                    x += count;
                    pixel += 3 * count;
                }
            }
#endif
            for (; x <= last; ++x, pixel += bytesPerPixel) {
                ShadePixel(m, dxSquared[x - slice], normalX[x - slice], dySquared, normalY, pixel,
                           bytesPerPixel);
            }
        }
    }
}

void DrawMarble(const ImageView* target, const MarbleLight* light, const Vector3* centre,
                float radius, const MarbleShade* shade, float opacity) {
    double dxSquared[kColumnChunk + 1], normalX[kColumnChunk + 1];
    DrawMarbleWithColumns(target, light, centre, radius, shade, opacity,
                          MarbleColumns{dxSquared, normalX, kColumnChunk});
}
