// The first shading stages of a run of marble pixels, on their own because the root and the
// division are the slow part of a shaded pixel.
//
// The signed heights of a run of marble pixels over the projected radius R': for column k of
// the run, q = Q - (dxSquared[k] + dySquared), h = sqrt(|q|) with the sign of q, and
// term[k] = h / R'. Columns go in pairs, so an odd count also fills entry `count` (from the
// spare column entry). The AVX2 forms here do four columns at a time with the same IEEE
// operations in the same order, so both forms give the same bits.
#pragma once

#include <cstdint>

void MarbleRootsSse2(const double* dxSquared, double dySquared, double radiusSquared,
                     double radius, int32_t count, double* term);

// Only where SupportedVectorPath() is Avx2.
void MarbleRootsAvx2(const double* dxSquared, double dySquared, double radiusSquared,
                     double radius, int32_t count, double* term);

// From the heights in term (as MarbleRoots* leave them), for each column of the run: the light
// cosine c = float(float(term[k]) * lightZ + normalY + normalX[k]), litSide[k] all bits set where
// c >= 0 (else zero), and in term the power's base b = c * impact, negated on the dark side,
// raised to gloss 1, 2 or 3 as PowInt multiplies (b, b * b, b * (b * b)); any other gloss leaves
// b itself. Pairs of columns, as MarbleRoots*.
void MarbleCosinesSse2(const double* normalX, double normalY, double lightZ, double impact,
                       int32_t gloss, int32_t count, double* term, double* litSide);

// Only where SupportedVectorPath() is Avx2.
void MarbleCosinesAvx2(const double* normalX, double normalY, double lightZ, double impact,
                       int32_t gloss, int32_t count, double* term, double* litSide);
