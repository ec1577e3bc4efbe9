// A run of 3-byte marble pixels shaded in stages over the run (marbles_vector_code.h's
// shadeRun), written over the lanes of marble_lanes.h: the light cosine, the shading term by
// square-and-multiply, then the colours, each with the same IEEE operations in the same order
// as the plain per-pixel reading. Part of marbles_vector_body.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "byte_blend_body.h"
#include "marble_lanes.h"
#include "marble_roots_body.h"
#include "marbles_vector_code.h"

namespace {

// PowInt over a run whose bases are in term: the same multiplications in the same order.
// Pairs of columns; only exponents outside 1 to 3 come here.
void PowerStage(int32_t gloss, int32_t count, double* term, double* square) {
    using L = DoublePair;
    int64_t n = gloss;
    const bool invert = n < 0;
    if (invert) n = -n;
    for (int32_t k = 0; k < count; k += L::kCount) {
        L::Store(square + k, L::Load(term + k));
        L::Store(term + k, L::Splat(1.0));
    }
    while (n != 0) {
        if (n & 1) {
            for (int32_t k = 0; k < count; k += L::kCount) {
                L::Store(term + k, L::Mul(L::Load(term + k), L::Load(square + k)));
            }
        }
        n >>= 1;
        if (n != 0) {
            for (int32_t k = 0; k < count; k += L::kCount) {
                const DoublePair::V v = L::Load(square + k);
                L::Store(square + k, L::Mul(v, v));
            }
        }
    }
    if (invert) {
        for (int32_t k = 0; k < count; k += L::kCount) {
            L::Store(term + k, L::Div(L::Splat(1.0), L::Load(term + k)));
        }
    }
}

// clamp(TruncToInt32(v), 0, 255) for every lane, as whole numbers: not-a-number gives 0.
template <class L>
__m128i TruncToByte(typename L::V v) {
    return L::TruncToInt32(L::Min(L::Max(v, L::Zero()), L::Splat(255.0)));
}

// The marble's values in L's lanes, read once per run: stores through the pixel bytes could
// otherwise change the record as far as the compiler knows.
template <class L>
struct ColourLanes {
    typename L::V marble[3], light[3], alpha;
    bool alphaWithinUnit;
    explicit ColourLanes(const MarbleRunShading& m)
        : marble{L::Load(m.marble), L::Load(m.marble + L::kCount), L::Load(m.marble + 2 * L::kCount)},
          light{L::Load(m.light), L::Load(m.light + L::kCount), L::Load(m.light + 2 * L::kCount)},
          alpha(L::Splat(m.alpha)),
          alphaWithinUnit(m.alphaWithinUnit) {}
};

// The colours of L::kCount pixels from their shading terms, stored at pixel: blended there with
// the double formula when kBlendHere is set. kUnclamped: every channel value is within +-2^30
// or not a number.
template <class L, bool kUnclamped, bool kBlendHere>
void ColourBlock(const ColourLanes<L>& c, const double* term, const double* litSide,
                 uint8_t* pixel) {
    const typename L::V e = L::Load(term);
    const typename L::V keep = L::Sub(L::Splat(1.0), e);
    // The dark side adds light * 0, which leaves marble * (1 - e) as it is.
    const typename L::V litTerm = L::And(L::Load(litSide), e);
    typename L::V keepLanes[3], litLanes[3];
    L::SpreadOverBytes(keep, keepLanes);
    L::SpreadOverBytes(litTerm, litLanes);
    __m128i value[3];
    for (int32_t i = 0; i < 3; ++i) {
        const typename L::V v =
            L::Add(L::Mul(c.marble[i], keepLanes[i]), L::Mul(c.light[i], litLanes[i]));
        // Within +-2^30 the truncation and the saturating store clamp as well (not a number
        // truncates to -2^31 and stores 0, as it clamps to 0).
        value[i] = kUnclamped ? L::TruncToInt32(v) : TruncToByte<L>(v);
    }
    if (kBlendHere) {
        typename L::V old[3];
        L::LoadBytes(pixel, old);
        for (int32_t i = 0; i < 3; ++i) {
            const typename L::V blended =
                L::Add(old[i], L::Mul(L::Sub(L::FromInt32(value[i]), old[i]), c.alpha));
            // Between the old and the new byte for an opacity within 0..1.
            value[i] = c.alphaWithinUnit ? L::TruncToInt32(blended) : TruncToByte<L>(blended);
        }
    }
    L::StoreBytes(pixel, value);
}

// Pixels k, k + 1, ... in blocks of L::kCount while a block ends by count; returns the first
// pixel not done.
template <class L, bool kUnclamped, bool kBlendHere>
int32_t ColoursOver(const MarbleRunShading& m, const double* term, const double* litSide,
                    uint8_t* pixel, int32_t k, int32_t count) {
    if (k + L::kCount > count) return k;
    const ColourLanes<L> c(m);
    for (; k + L::kCount <= count; k += L::kCount) {
        ColourBlock<L, kUnclamped, kBlendHere>(c, term + k, litSide + k, pixel + 3 * k);
    }
    return k;
}

template <bool kUnclamped, bool kBlendHere>
void ColourStage(const MarbleRunShading& m, const double* term, const double* litSide,
                 uint8_t* pixel, int32_t count) {
    int32_t k = ColoursOver<WideDoubles, kUnclamped, kBlendHere>(m, term, litSide, pixel, 0, count);
    k = ColoursOver<DoublePair, kUnclamped, kBlendHere>(m, term, litSide, pixel, k, count);
    if (k < count) {  // a last pixel of its own, through the room of a pair (its spare lane unused)
        uint8_t room[6] = {};
        std::memcpy(room, pixel + 3 * k, 3);
        ColourBlock<DoublePair, kUnclamped, kBlendHere>(ColourLanes<DoublePair>(m), term + k,
                                                        litSide + k, room);
        std::memcpy(pixel + 3 * k, room, 3);
    }
}

// The root and the division come first, in a loop of their own: its short bodies let many
// blocks wait for the divider at once, which a body with the whole chain does not.
void ShadeRunOnThisPath(const MarbleRunShading& m, const double* dxSquared,
                        const double* normalX, double dySquared, double normalY, uint8_t* pixel,
                        int32_t count) {
    alignas(16) double term[kMarbleRunMax];     // the shading term e
    alignas(16) double litSide[kMarbleRunMax];  // all bits set where the cosine is >= 0
    if (m.flat) {
        const size_t entries = static_cast<size_t>(PairedEnd(count));
        for (size_t k = 0; k < entries; ++k) term[k] = 0.0;
        std::memset(litSide, 0xFF, entries * sizeof(double));
    } else {
        const bool closedForm = m.gloss >= 1 && m.gloss <= 3;
        MarbleRootsOnThisPath(dxSquared, dySquared, m.radiusSquared, m.radius, count, term);
        MarbleCosinesOnThisPath(normalX, normalY, m.lightZ, m.impact, closedForm ? m.gloss : 0,
                                count, term, litSide);
        if (!closedForm) {
            alignas(16) double square[kMarbleRunMax];  // square-and-multiply partials
            PowerStage(m.gloss, count, term, square);
        }
    }
    // Blends that whole numbers give exactly take the shaded bytes from a run of their own.
    const bool blendAfter = !m.opaque && m.blend.exact;
    alignas(16) uint8_t shaded[3 * kMarbleRunMax];
    uint8_t* const out = blendAfter ? shaded : pixel;
    if (!m.opaque && !blendAfter) {
        ColourStage<false, true>(m, term, litSide, out, count);
    } else if (m.colourInRange) {
        ColourStage<true, false>(m, term, litSide, out, count);
    } else {
        ColourStage<false, false>(m, term, litSide, out, count);
    }
    if (blendAfter) BlendBytesOnThisPath(m.blend, pixel, shaded, pixel, 3 * static_cast<size_t>(count));
}

}  // namespace
