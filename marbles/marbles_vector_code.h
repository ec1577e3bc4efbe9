// Marbles' per-pixel vector code, compiled once per instruction set from the same bodies
// (marbles_vector_body.h): marbles_sse2.cpp for SSE2, marbles_avx2.cpp for AVX2 with four
// doubles or 32 bytes a lane block. Both copies compute the same IEEE operations in the same
// order, so they give the same bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_blend.h"

struct MarblesVectorCode {
    // The signed heights of a run of marble pixels over the projected radius R': for column k
    // of the run, q = Q - (dxSquared[k] + dySquared), h = sqrt(|q|) with the sign of q, and
    // term[k] = h / R'. Columns go in pairs, so an odd count also fills entry `count` (from the
    // spare column entry). On their own because the root and the division are the slow part of
    // a shaded pixel.
    void (*roots)(const double* dxSquared, double dySquared, double radiusSquared, double radius,
                  int32_t count, double* term);
    // From the heights in term (as roots leaves them), for each column of the run: the light
    // cosine c = float(float(term[k]) * lightZ + normalY + normalX[k]), litSide[k] all bits set
    // where c >= 0 (else zero), and in term the power's base b = c * impact, negated on the dark
    // side, raised to gloss 1, 2 or 3 as PowInt multiplies (b, b * b, b * (b * b)); any other
    // gloss leaves b itself. Pairs of columns, as roots.
    void (*cosines)(const double* normalX, double normalY, double lightZ, double impact,
                    int32_t gloss, int32_t count, double* term, double* litSide);
    // BlendBytes for a blend made with exact set, any count (byte_blend.h).
    void (*blendBytes)(const ByteBlend& blend, const uint8_t* from, const uint8_t* to,
                       uint8_t* out, size_t count);
    // ScaleBytes over the whole 16-byte blocks of the run; returns how many bytes it did.
    size_t (*scaleBlocks)(const ByteBlend& blend, const uint8_t* in, uint8_t* out, size_t count);
};

extern const MarblesVectorCode kMarblesSse2Code;
extern const MarblesVectorCode kMarblesAvx2Code;  // only where SupportedVectorPath() is Avx2

// The AVX2 copy where ActiveVectorPath() is Avx2, else the SSE2 copy.
const MarblesVectorCode& ActiveMarblesCode();
