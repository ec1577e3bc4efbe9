// A run of 3-byte marble pixels shaded block by block (marbles_vector_code.h's shadeRun),
// written over the lanes of marble_lanes.h: for L::kCount pixels at a time the root, the light
// cosine, the shading term by square-and-multiply, then the colours, each with the same IEEE
// operations in the same order as the plain per-pixel reading. Part of marbles_vector_body.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "byte_blend_body.h"
#include "marble_lanes.h"
#include "marble_roots_body.h"
#include "marbles_vector_code.h"

namespace {

// PowInt of every lane: the same multiplications in the same order.
template <class L>
typename L::V PowerBlock(typename L::V base, int32_t gloss) {
    int64_t n = gloss;
    const bool invert = n < 0;
    if (invert) n = -n;
    typename L::V result = L::Splat(1.0), square = base;
    while (n != 0) {
        if (n & 1) result = L::Mul(result, square);
        n >>= 1;
        if (n != 0) square = L::Mul(square, square);
    }
    return invert ? L::Div(L::Splat(1.0), result) : result;
}

// clamp(TruncToInt32(v), 0, 255) for every lane, as whole numbers: not-a-number gives 0.
template <class L>
typename L::Ints TruncToByte(typename L::V v) {
    return L::TruncToInt32(L::Min(L::Max(v, L::Zero()), L::Splat(255.0)));
}

// The marble's values in L's lanes, read once per run: stores through the pixel bytes could
// otherwise change the record as far as the compiler knows.
template <class L>
struct ColourLanes {
    typename L::V marble[3], light[3], alpha;
    bool alphaWithinUnit;
    explicit ColourLanes(const MarbleRunShading& m)
        : marble{L::Splat(m.marble[0]), L::Splat(m.marble[1]), L::Splat(m.marble[2])},
          light{L::Splat(m.light[0]), L::Splat(m.light[1]), L::Splat(m.light[2])},
          alpha(L::Splat(m.alpha)),
          alphaWithinUnit(m.alphaWithinUnit) {}
};

// The colours of L::kCount pixels from their shading terms e (lit all bits set on the lit
// side), stored at pixel: blended there with the double formula when kBlendHere is set.
// kUnclamped: every channel value is within +-2^30 or not a number. Lanes with masked tails
// load and store only the first count pixels.
template <class L, bool kUnclamped, bool kBlendHere>
void ColourBlock(const ColourLanes<L>& c, typename L::V e, typename L::V lit, uint8_t* pixel,
                 int32_t count = L::kCount) {
    const typename L::V keep = L::Sub(L::Splat(1.0), e);
    // The dark side adds light * 0, which leaves marble * (1 - e) as it is.
    const typename L::V litTerm = L::And(lit, e);
    typename L::Ints value[3];
    for (int32_t i = 0; i < 3; ++i) {
        const typename L::V v = L::Add(L::Mul(c.marble[i], keep), L::Mul(c.light[i], litTerm));
        // Within +-2^30 the truncation and the saturating store clamp as well (not a number
        // truncates to -2^31 and stores 0, as it clamps to 0).
        value[i] = kUnclamped ? L::TruncToInt32(v) : TruncToByte<L>(v);
    }
    if (kBlendHere) {
        typename L::V old[3];
        if constexpr (L::kMaskedTail) {
            L::LoadPlanarBytes(pixel, old, count);
        } else {
            L::LoadPlanarBytes(pixel, old);
        }
        for (int32_t i = 0; i < 3; ++i) {
            const typename L::V blended =
                L::Add(old[i], L::Mul(L::Sub(L::FromInt32(value[i]), old[i]), c.alpha));
            // Between the old and the new byte for an opacity within 0..1.
            value[i] = c.alphaWithinUnit ? L::TruncToInt32(blended) : TruncToByte<L>(blended);
        }
    }
    if constexpr (L::kMaskedTail) {
        L::StorePlanarBytes(pixel, value, count);
    } else {
        L::StorePlanarBytes(pixel, value);
    }
}

// How the shading term of a marble is formed: no light (every pixel takes the marble colour),
// the closed forms of gloss 1 to 3, or square-and-multiply.
enum class Term { Flat, Gloss1, Gloss2, Gloss3, Power };

constexpr int32_t ClosedGloss(Term term) {
    return term == Term::Gloss1 ? 1 : term == Term::Gloss2 ? 2 : term == Term::Gloss3 ? 3 : 0;
}

// Pixels k, k + 1, ... of a run in blocks of L::kCount while a block ends by count, from their
// shading terms and lit sides; returns the first pixel not done.
template <class L, bool kUnclamped, bool kBlendHere>
int32_t ColoursOver(const ColourLanes<L>& c, const double* term, const double* litSide,
                    uint8_t* pixel, int32_t k, int32_t count) {
    for (; k + L::kCount <= count; k += L::kCount) {
        ColourBlock<L, kUnclamped, kBlendHere>(c, L::Load(term + k), L::Load(litSide + k), pixel + 3 * k);
    }
    return k;
}

// A marble's runs go in stretches of at most this many columns (a multiple of every lane
// count, eight blocks of the widest lanes but at least 32), each stage in a short loop of its
// own: the roots of the next stretch are computed before the cosines and colours of this one,
// so the divider works on them while the other units do the rest, from one row to the next as
// within a row.
constexpr int32_t kStretch = 8 * WideDoubles::kCount < 32 ? 32 : 8 * WideDoubles::kCount;

// A stretch of one run: its row, its first pixel within the run and its pixels.
struct Stretch {
    const MarbleRowRun* run;
    int32_t start, count;
};

// The stretch after s (run null when there is none).
Stretch NextStretch(Stretch s, const MarbleRowRun* end) {
    s.start += kStretch;
    if (s.start >= s.run->count) {
        ++s.run;
        s.start = 0;
    }
    if (s.run == end) return Stretch{nullptr, 0, 0};
    const int32_t left = s.run->count - s.start;
    s.count = left < kStretch ? left : kStretch;
    return s;
}

// The columns of a stretch of count pixels whose roots and cosines are computed: whole blocks
// of WideDoubles where their last pixels are masked, else pairs (an odd count's spare column
// too).
int32_t ShadedColumns(int32_t count) {
    if (WideDoubles::kMaskedTail) return (count + WideDoubles::kCount - 1) & -WideDoubles::kCount;
    return PairedEnd(count);
}

// A marble's values in the lanes of the widest and the narrowest kind, made once a call.
struct MarbleLanes {
    RootLanes<WideDoubles> wideRoots;
    RootLanes<DoublePair> pairRoots;
    CosineLanes<WideDoubles> wideCosines;
    CosineLanes<DoublePair> pairCosines;
    ColourLanes<WideDoubles> wideColours;
    ColourLanes<DoublePair> pairColours;
    explicit MarbleLanes(const MarbleRunShading& m)
        : wideRoots(m.radiusSquared, m.radius),
          pairRoots(m.radiusSquared, m.radius),
          wideCosines(m.lightZ, m.impact),
          pairCosines(m.lightZ, m.impact),
          wideColours(m),
          pairColours(m) {}
};

#if defined(MARBLES_AVX512)
// With byte masks the blends that whole numbers give exactly of short runs are done block by
// block as the colours are stored: the new and the old bytes widened to 16 bits, blended
// (byte_blend_body.h) and stored through the mask. (A longer run's blend over its shaded bytes
// afterwards has every lane of its blocks at work; a short run's would wait for the masked
// stores of bytes it has just shaded.)
constexpr int32_t kBlendInBlocksLongest = 48;

// The old bytes of a stretch are all read before any block is stored: a masked load that lies
// within the 32 bytes of a masked store before it waits for that store.
template <bool kUnclamped>
inline __attribute__((always_inline)) void ColourBlendBlocks(const ColourLanes<DoubleOct>& c, const ByteBlend& weight,
                       const double* term, const double* litSide, uint8_t* pixel, int32_t count) {
    using L = DoubleOct;
    const BlendConstants<ByteBlock64> blend = MakeBlendConstants<ByteBlock64>(weight);
    __m256i old[kStretch / L::kCount];
    for (int32_t k = 0; k < count; k += L::kCount) {
        old[k / L::kCount] = L::LoadPixelBytes(pixel + 3 * k, count - k);
    }
    for (int32_t k = 0; k < count; k += L::kCount) {
        const L::V e = L::Load(term + k);
        const L::V keep = L::Sub(L::Splat(1.0), e);
        const L::V litTerm = L::And(L::Load(litSide + k), e);
        L::Ints value[3];
        for (int32_t i = 0; i < 3; ++i) {
            const L::V v = L::Add(L::Mul(c.marble[i], keep), L::Mul(c.light[i], litTerm));
            value[i] = kUnclamped ? L::TruncToInt32(v) : TruncToByte<L>(v);
        }
        const __m512i fresh = _mm512_cvtepu8_epi16(L::PixelBytes(value));
        const __m512i mixed =
            BlendLanes<ByteBlock64>(_mm512_cvtepu8_epi16(old[k / L::kCount]), fresh, blend);
        L::StorePixelBytes(pixel + 3 * k, _mm512_cvtepi16_epi8(mixed), count - k);
    }
}
#else
constexpr int32_t kBlendInBlocksLongest = 0;
#endif

// h / R' of a stretch's columns into term. The AVX-512 copy has it inlined, so that the
// marble's lanes stay in its 32 registers across the stretches (a call would make them be stored
// and read back); the narrower copies, with fewer registers, do better with the call.
#if defined(MARBLES_AVX512)
inline __attribute__((always_inline))
#endif
void StretchRoots(const MarbleLanes& lanes, const double* dxSquared, Stretch s, double* term) {
    const double* columns = dxSquared + s.run->column + s.start;
    const double row = s.run->dySquared;
    const int32_t end = ShadedColumns(s.count);
    RootsOver<DoublePair>(lanes.pairRoots, columns, row,
                          RootsOver<WideDoubles>(lanes.wideRoots, columns, row, 0, end, term), end,
                          term);
}

template <Term kTerm, bool kUnclamped, bool kBlendHere, bool kBlendAfter>
void ShadeStretch(const MarbleRunShading& m, const MarbleLanes& lanes, const double* normalX,
                  Stretch s, double* term, uint8_t* pixel, bool blendInBlocks) {
    static_cast<void>(blendInBlocks);  // only the copies with byte masks blend in blocks
    alignas(64) double litSide[kStretch];  // all bits set where the cosine is >= 0
    const int32_t end = ShadedColumns(s.count);
    if (kTerm == Term::Flat) {
        for (int32_t k = 0; k < end; ++k) term[k] = 0.0;
        std::memset(litSide, 0xFF, static_cast<size_t>(end) * sizeof(double));
    } else {
        constexpr int32_t kGloss = ClosedGloss(kTerm);
        const double* columns = normalX + s.run->column + s.start;
        const double row = s.run->normalY;
        CosinesOver<DoublePair, kGloss>(
            lanes.pairCosines, columns, row,
            CosinesOver<WideDoubles, kGloss>(lanes.wideCosines, columns, row, 0, end, term, litSide),
            end, term, litSide);
        if (kTerm == Term::Power) {
            for (int32_t k = 0; k < end; k += DoublePair::kCount) {
                DoublePair::Store(term + k, PowerBlock<DoublePair>(DoublePair::Load(term + k), m.gloss));
            }
        }
    }
    if constexpr (WideDoubles::kMaskedTail) {
#if defined(MARBLES_AVX512)
        if (kBlendAfter && blendInBlocks) {
            ColourBlendBlocks<kUnclamped>(lanes.wideColours, m.blend, term, litSide, pixel, s.count);
            return;
        }
#endif
        for (int32_t k = 0; k < s.count; k += WideDoubles::kCount) {
            ColourBlock<WideDoubles, kUnclamped, kBlendHere>(
                lanes.wideColours, WideDoubles::Load(term + k), WideDoubles::Load(litSide + k),
                pixel + 3 * k, s.count - k);
        }
        return;
    }
    int32_t k = ColoursOver<WideDoubles, kUnclamped, kBlendHere>(lanes.wideColours, term, litSide,
                                                                 pixel, 0, s.count);
    k = ColoursOver<DoublePair, kUnclamped, kBlendHere>(lanes.pairColours, term, litSide, pixel, k,
                                                        s.count);
    if (k < s.count) {  // a last pixel of its own, through the room of a pair (its spare lane
                        // unused)
        uint8_t room[6] = {};
        std::memcpy(room, pixel + 3 * k, 3);
        ColourBlock<DoublePair, kUnclamped, kBlendHere>(lanes.pairColours, DoublePair::Load(term + k),
                                                        DoublePair::Load(litSide + k), room);
        std::memcpy(pixel + 3 * k, room, 3);
    }
}

// Blends that whole numbers give exactly (kBlendAfter) are done block by block where the lanes
// have byte masks, else over each run's shaded bytes in a room of their own; other blends are
// done as the colours are stored.
template <Term kTerm, bool kUnclamped, bool kBlendHere, bool kBlendAfter>
void ShadeRowsWith(const MarbleRunShading& m, const double* dxSquared, const double* normalX,
                   const MarbleRowRun* runs, int32_t runCount) {
    if (runCount <= 0) return;
    const MarbleLanes lanes(m);
    alignas(64) double term[2][kStretch];  // this stretch's and the next one's
    alignas(16) uint8_t shaded[kBlendAfter ? 3 * kMarbleRunMax : 1];
    const MarbleRowRun* const end = runs + runCount;
    Stretch s{runs, 0, runs->count < kStretch ? runs->count : kStretch};
    int32_t current = 0;
    if (kTerm != Term::Flat) StretchRoots(lanes, dxSquared, s, term[current]);
    while (s.run != nullptr) {
        const Stretch next = NextStretch(s, end);
        if (kTerm != Term::Flat && next.run != nullptr) StretchRoots(lanes, dxSquared, next, term[1 - current]);
        uint8_t* const pixel = s.run->pixel;
        const size_t offset = 3 * static_cast<size_t>(s.start);
        const bool inBlocks = kBlendAfter && s.run->count <= kBlendInBlocksLongest;
        const bool shadedRoom = kBlendAfter && !inBlocks;
        ShadeStretch<kTerm, kUnclamped, kBlendHere, kBlendAfter>(
            m, lanes, normalX, s, term[current], (shadedRoom ? shaded : pixel) + offset, inBlocks);
        if (shadedRoom && s.start + s.count == s.run->count) {
            BlendBytesOnThisPath(m.blend, pixel, shaded, pixel, 3 * static_cast<size_t>(s.run->count));
        }
        s = next;
        current = 1 - current;
    }
}

template <bool kUnclamped, bool kBlendHere, bool kBlendAfter>
void ShadeRowsIn(const MarbleRunShading& m, const double* dxSquared, const double* normalX,
                 const MarbleRowRun* runs, int32_t runCount) {
    if (m.flat) {
        ShadeRowsWith<Term::Flat, kUnclamped, kBlendHere, kBlendAfter>(m, dxSquared, normalX, runs, runCount);
        return;
    }
    switch (m.gloss) {
        case 1:
            ShadeRowsWith<Term::Gloss1, kUnclamped, kBlendHere, kBlendAfter>(m, dxSquared, normalX, runs, runCount);
            break;
        case 2:
            ShadeRowsWith<Term::Gloss2, kUnclamped, kBlendHere, kBlendAfter>(m, dxSquared, normalX, runs, runCount);
            break;
        case 3:
            ShadeRowsWith<Term::Gloss3, kUnclamped, kBlendHere, kBlendAfter>(m, dxSquared, normalX, runs, runCount);
            break;
        default:
            ShadeRowsWith<Term::Power, kUnclamped, kBlendHere, kBlendAfter>(m, dxSquared, normalX, runs, runCount);
            break;
    }
}

void ShadeRowsOnThisPath(const MarbleRunShading& m, const double* dxSquared, const double* normalX,
                         const MarbleRowRun* runs, int32_t runCount) {
    if (m.opaque) {
        if (m.colourInRange) {
            ShadeRowsIn<true, false, false>(m, dxSquared, normalX, runs, runCount);
        } else {
            ShadeRowsIn<false, false, false>(m, dxSquared, normalX, runs, runCount);
        }
    } else if (m.blend.exact) {
        if (m.colourInRange) {
            ShadeRowsIn<true, false, true>(m, dxSquared, normalX, runs, runCount);
        } else {
            ShadeRowsIn<false, false, true>(m, dxSquared, normalX, runs, runCount);
        }
    } else {
        ShadeRowsIn<false, true, false>(m, dxSquared, normalX, runs, runCount);
    }
}

void ShadeRunOnThisPath(const MarbleRunShading& m, const double* dxSquared,
                        const double* normalX, double dySquared, double normalY, uint8_t* pixel,
                        int32_t count) {
    const MarbleRowRun run{dySquared, normalY, pixel, 0, count};
    ShadeRowsOnThisPath(m, dxSquared, normalX, &run, 1);
}

}  // namespace
