// The roots and cosines of marbles_vector_code.h, written over the lanes of marble_lanes.h:
// blocks of WideDoubles, then the pairs left. Part of marbles_vector_body.h.
#pragma once

#include <cstdint>

#include "marble_lanes.h"

namespace {

// Columns k, k + 1, ... in blocks of L::kCount while a block ends by `end`; returns the first
// column not done.
template <class L>
int32_t RootsOver(const double* dxSquared, double dySquared, double radiusSquared, double radius,
                  int32_t k, int32_t end, double* term) {
    // -0.0 has only the sign bit set, so it serves as the mask that splits q into sign and size.
    const typename L::V signBit = L::Splat(-0.0);
    const typename L::V q0 = L::Splat(radiusSquared), divisor = L::Splat(radius);
    const typename L::V row = L::Splat(dySquared);
    // A block that would pass `end` is not started; its columns are left for narrower lanes.
    for (; k + L::kCount <= end; k += L::kCount) {
        const typename L::V q = L::Sub(q0, L::Add(L::Load(dxSquared + k), row));
        // Rooting |q| and restoring the sign keeps columns outside the sphere as negative heights:
        // q = -4 gives -2.
        const typename L::V h = L::Or(L::Sqrt(L::AndNot(signBit, q)), L::And(signBit, q));
        L::Store(term + k, L::Div(h, divisor));
    }
    return k;
}

// Columns in pairs: an odd count fills the spare entry `count` too.
int32_t PairedEnd(int32_t count) { return (count + 1) & ~1; }

// The wide pass stops at k and the pair pass goes on from there. With four wide lanes, a count of
// 5 gives end 6: one wide block does columns 0 to 3 and one pair does 4 and 5, where 5 is the
// spare.
void MarbleRootsOnThisPath(const double* dxSquared, double dySquared, double radiusSquared,
                           double radius, int32_t count, double* term) {
    const int32_t end = PairedEnd(count);
    const int32_t k = RootsOver<WideDoubles>(dxSquared, dySquared, radiusSquared, radius, 0, end, term);
    RootsOver<DoublePair>(dxSquared, dySquared, radiusSquared, radius, k, end, term);
}

// Reads heights from term and leaves powers in the same entries, so a column must pass through
// here exactly once per root pass.
template <class L, int32_t kGloss>
int32_t CosinesOver(const double* normalX, double normalY, double lightZ, double impact,
                    int32_t k, int32_t end, double* term, double* litSide) {
    const typename L::V signBit = L::Splat(-0.0);
    const typename L::V z = L::Splat(lightZ), weight = L::Splat(impact);
    const typename L::V rowTerm = L::Splat(normalY);
    for (; k + L::kCount <= end; k += L::kCount) {
        // The height is narrowed to float before it is multiplied, and the sum is narrowed again
        // below; dropping either rounding would change the result bits.
        const typename L::V normalZ = L::RoundToFloat(L::Load(term + k));
        const typename L::V cosine = L::RoundToFloat(
            L::Add(L::Add(L::Mul(normalZ, z), rowTerm), L::Load(normalX + k)));
        // A lane mask, not a number: ColourBlock ANDs it with the shading term to drop the light
        // on dark columns.
        const typename L::V lit = L::AtLeast(cosine, L::Zero());
        L::Store(litSide + k, lit);
        // The dark side takes -cosine * impact, which is -(cosine * impact).
        const typename L::V base = L::Xor(L::Mul(cosine, weight), L::AndNot(lit, signBit));
        typename L::V e = base;
        // For example, cosine -0.5 with impact 0.8 gives base 0.4 on the dark side, so gloss 2
        // stores 0.16.
        if (kGloss == 2) e = L::Mul(base, base);
        if (kGloss == 3) e = L::Mul(base, L::Mul(base, base));
        L::Store(term + k, e);
    }
    return k;
}

template <int32_t kGloss>
void Cosines(const double* normalX, double normalY, double lightZ, double impact, int32_t count,
             double* term, double* litSide) {
    const int32_t end = PairedEnd(count);
    const int32_t k = CosinesOver<WideDoubles, kGloss>(normalX, normalY, lightZ, impact, 0, end,
                                                      term, litSide);
    // Starts at the k the wide pass returned; starting at 0 would take finished powers for
    // heights.
    CosinesOver<DoublePair, kGloss>(normalX, normalY, lightZ, impact, k, end, term, litSide);
}

// ShadeRunOnThisPath passes gloss 0 for exponents outside 1 to 3; term then holds the bare base,
// which PowerStage raises afterwards.
void MarbleCosinesOnThisPath(const double* normalX, double normalY, double lightZ, double impact,
                             int32_t gloss, int32_t count, double* term, double* litSide) {
    switch (gloss) {
        case 1: Cosines<1>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        case 2: Cosines<2>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        case 3: Cosines<3>(normalX, normalY, lightZ, impact, count, term, litSide); break;
        default: Cosines<0>(normalX, normalY, lightZ, impact, count, term, litSide); break;
    }
}

}  // namespace
