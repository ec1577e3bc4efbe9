// The signed heights of a run of marble pixels over the projected radius R': for column k of
// the run, q = Q - (dxSquared[k] + dySquared), h = sqrt(|q|) with the sign of q, and
// term[k] = h / R'. Columns go in pairs, so an odd count also fills entry `count` (from the
// spare column entry). The root and the division are the slow part of a shaded pixel; the
// AVX2 form does four at a time with the same IEEE operations, so both give the same bits.
#pragma once

#include <cstdint>

void MarbleRootsSse2(const double* dxSquared, double dySquared, double radiusSquared,
                     double radius, int32_t count, double* term);

// Only where SupportedVectorPath() is Avx2.
void MarbleRootsAvx2(const double* dxSquared, double dySquared, double radiusSquared,
                     double radius, int32_t count, double* term);
