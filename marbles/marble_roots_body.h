// The roots and cosines of marbles_vector_code.h, written over the lanes of marble_lanes.h: one
// block of L::kCount pixels at a time (RootsBlock, CosineBlock, which the shaded rows of
// marble_run_body.h take too, with each pixel's row values in its lane), over a run in blocks
// of WideDoubles, then the pairs left. Part of marbles_vector_body.h.
#pragma once

#include <cstdint>

#include "marble_lanes.h"

namespace {

// What the roots of one marble share, in L's lanes.
template <class L>
struct RootLanes {
    typename L::V signBit, radiusSquared, radius;
    RootLanes(double rSquared, double r)
        : signBit(L::Splat(-0.0)), radiusSquared(L::Splat(rSquared)), radius(L::Splat(r)) {}
};

// h / R' for L::kCount pixels: q = Q - (dxSquared + dySquared), h = sqrt(|q|) with the sign
// of q.
template <class L>
typename L::V RootsBlock(const RootLanes<L>& c, typename L::V dxSquared, typename L::V dySquared) {
    const typename L::V q = L::Sub(c.radiusSquared, L::Add(dxSquared, dySquared));
    const typename L::V h = L::Or(L::Sqrt(L::AndNot(c.signBit, q)), L::And(c.signBit, q));
    return L::Div(h, c.radius);
}

// Columns k, k + 1, ... of one row in blocks of L::kCount while a block ends by `end`; returns
// the first column not done.
template <class L>
int32_t RootsOver(const RootLanes<L>& c, const double* dxSquared, double dySquared, int32_t k,
                  int32_t end, double* term) {
    const typename L::V row = L::Splat(dySquared);
    for (; k + L::kCount <= end; k += L::kCount) {
        L::Store(term + k, RootsBlock<L>(c, L::Load(dxSquared + k), row));
    }
    return k;
}

// The offsets from a projected centre of count columns or rows, start, start + step, ...:
// d = float(position - centre), squares[k] = d * d, normals[k] = float(d / radius) * light.
// Blocks of L::kCount from entry k on while a block ends by count; returns the first not done.
alignas(64) constexpr double kLaneNumbers[8] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};

template <class L>
int32_t OffsetsOver(double start, double step, double centre, double radius, double light,
                    int32_t k, int32_t count, double* squares, double* normals) {
    // Whole numbers below 2^53 throughout: every position is exact.
    const typename L::V lane = L::Mul(L::Load(kLaneNumbers), L::Splat(step));
    const typename L::V c = L::Splat(centre), r = L::Splat(radius), l = L::Splat(light);
    for (; k + L::kCount <= count; k += L::kCount) {
        const typename L::V position = L::Add(L::Splat(start + k * step), lane);
        const typename L::V d = L::RoundToFloat(L::Sub(position, c));
        L::Store(squares + k, L::Mul(d, d));
        L::Store(normals + k, L::Mul(L::RoundToFloat(L::Div(d, r)), l));
    }
    return k;
}

void Offsets(double start, double step, double centre, double radius, double light, int32_t count,
             double* squares, double* normals) {
    int32_t k = OffsetsOver<WideDoubles>(start, step, centre, radius, light, 0, count, squares, normals);
    k = OffsetsOver<DoublePair>(start, step, centre, radius, light, k, count, squares, normals);
    if (k < count) {  // the last one through a pair's room
        double squareRoom[DoublePair::kCount], normalRoom[DoublePair::kCount];
        OffsetsOver<DoublePair>(start + k * step, step, centre, radius, light, 0, DoublePair::kCount,
                                squareRoom, normalRoom);
        squares[k] = squareRoom[0];
        normals[k] = normalRoom[0];
    }
}

void FillColumnsOnThisPath(double firstColumn, double centreX, double radius, double lightX,
                           int32_t count, double* dxSquared, double* normalX) {
    Offsets(firstColumn, 1.0, centreX, radius, lightX, count, dxSquared, normalX);
}

void FillRowsOnThisPath(double firstRow, double step, double centreY, double radius, double lightY,
                        int32_t count, double* dySquared, double* normalY) {
    Offsets(firstRow, step, centreY, radius, lightY, count, dySquared, normalY);
}

// The covered columns of one row among the first `columns`, as bits: the blocks of L::kCount
// columns each compared at once (the column values have spare entries for the last block).
template <class L>
uint64_t CoverMask(const double* dxSquared, int32_t columns, typename L::V row, typename L::V limit) {
    uint64_t mask = 0;
    for (int32_t k = 0; k < columns; k += L::kCount) {
        const typename L::V covered = L::NotAtLeast(L::Add(L::Load(dxSquared + k), row), limit);
        mask |= static_cast<uint64_t>(L::SignBits(covered)) << k;
    }
    return columns < 64 ? mask & ((uint64_t{1} << columns) - 1) : mask;
}

void CoverRowsOnThisPath(const double* dxSquared, int32_t columns, double limit,
                         const double* dySquared, int32_t rowCount, uint64_t* masks) {
    using L = WideDoubles;
    const L::V bound = L::Splat(limit);
    for (int32_t r = 0; r < rowCount; ++r) {
        masks[r] = CoverMask<L>(dxSquared, columns, L::Splat(dySquared[r]), bound);
    }
}

// Columns in pairs: an odd count fills the spare entry `count` too.
int32_t PairedEnd(int32_t count) { return (count + 1) & ~1; }

void MarbleRootsOnThisPath(const double* dxSquared, double dySquared, double radiusSquared,
                           double radius, int32_t count, double* term) {
    const int32_t end = PairedEnd(count);
    const int32_t k = RootsOver<WideDoubles>(RootLanes<WideDoubles>(radiusSquared, radius),
                                             dxSquared, dySquared, 0, end, term);
    RootsOver<DoublePair>(RootLanes<DoublePair>(radiusSquared, radius), dxSquared, dySquared, k,
                          end, term);
}

// What the cosines of one marble share, in L's lanes.
template <class L>
struct CosineLanes {
    typename L::V signBit, lightZ, impact;
    CosineLanes(double z, double weight)
        : signBit(L::Splat(-0.0)), lightZ(L::Splat(z)), impact(L::Splat(weight)) {}
};

// From h / R' (as RootsBlock gives it) and the pixels' normalX and normalY: the light cosine,
// *lit all bits set where it is >= 0, and the power's base b = cosine * impact, negated on the
// dark side, raised to kGloss 1, 2 or 3 as PowInt multiplies (b, b * b, b * (b * b)); kGloss 0
// leaves b.
template <class L, int32_t kGloss>
typename L::V CosineBlock(const CosineLanes<L>& c, typename L::V term, typename L::V normalX,
                          typename L::V normalY, typename L::V* lit) {
    const typename L::V normalZ = L::RoundToFloat(term);
    const typename L::V cosine =
        L::RoundToFloat(L::Add(L::Add(L::Mul(normalZ, c.lightZ), normalY), normalX));
    *lit = L::AtLeast(cosine, L::Zero());
    // The dark side takes -cosine * impact, which is -(cosine * impact).
    const typename L::V base = L::Xor(L::Mul(cosine, c.impact), L::AndNot(*lit, c.signBit));
    if (kGloss == 2) return L::Mul(base, base);
    if (kGloss == 3) return L::Mul(base, L::Mul(base, base));
    return base;
}

template <class L, int32_t kGloss>
int32_t CosinesOver(const CosineLanes<L>& c, const double* normalX, double normalY, int32_t k,
                    int32_t end, double* term, double* litSide) {
    const typename L::V row = L::Splat(normalY);
    for (; k + L::kCount <= end; k += L::kCount) {
        typename L::V lit;
        L::Store(term + k,
                 CosineBlock<L, kGloss>(c, L::Load(term + k), L::Load(normalX + k), row, &lit));
        L::Store(litSide + k, lit);
    }
    return k;
}

template <int32_t kGloss>
void Cosines(const double* normalX, double normalY, double lightZ, double impact, int32_t count,
             double* term, double* litSide) {
    const int32_t end = PairedEnd(count);
    const int32_t k = CosinesOver<WideDoubles, kGloss>(CosineLanes<WideDoubles>(lightZ, impact),
                                                       normalX, normalY, 0, end, term, litSide);
    CosinesOver<DoublePair, kGloss>(CosineLanes<DoublePair>(lightZ, impact), normalX, normalY, k,
                                    end, term, litSide);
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
