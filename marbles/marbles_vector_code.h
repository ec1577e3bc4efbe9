// Marbles' per-pixel vector code, compiled once per instruction set from the same bodies
// (marbles_vector_body.h): marbles_sse2.cpp for SSE2, marbles_avx2.cpp for AVX2 with four
// doubles or 32 bytes a lane block, marbles_avx512.cpp for AVX-512 with eight doubles or 64
// bytes. Every copy computes the same IEEE operations in the same order, so they give the same
// bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_blend.h"
#include "core/vector_path.h"

// Entries the column values of a marble have beyond its last column: the vector code reads
// whole blocks of them.
constexpr int32_t kMarbleColumnSpare = 8;

// The most columns coverRows tests.
constexpr int32_t kMarbleMaskColumns = 64;

// The most pixels a run may have.
constexpr int32_t kMarbleRunMax = 256;

// One row's covered run of a marble, as the renderer finds it.
struct MarbleRowRun {
    double dySquared;  // the row's squared offset from the projected centre
    double normalY;    // float(dy / R') times the light direction's y
    uint8_t* pixel;    // the run's first pixel
    int32_t column;    // the entry of the run's first column in the column values
    int32_t count;     // pixels, 1 to kMarbleRunMax
};

// What every run of one marble shares (filled once per marble by the renderer).
struct MarbleRunShading {
    double radiusSquared;  // Q = R' * R' rounded to float
    double radius;         // the projected radius R'
    double lightZ;         // the light direction's z
    double impact;         // weight of the light cosine
    int32_t gloss;         // shading exponent
    bool flat;             // no light direction: every pixel takes the marble colour
    bool opaque;           // opacity 1: o + (v - o) * 1 is v
    bool colourInRange;    // every shaded channel value stays within +-2^30 (or is NaN)
    bool alphaWithinUnit;  // opacity within 0..1: the blend stays between o and v
    double alpha;          // opacity
    ByteBlend blend;       // the blend in whole numbers, where that is exact
    // The marble's and the light's channels in the byte order of a 3-byte pixel: blue, green,
    // red.
    double marble[3], light[3];
};

struct MarblesVectorCode {
    // Shades a run of count (1 to kMarbleRunMax) 3-byte pixels of one row of a marble and
    // blends them into pixel, exactly as the renderer's plain per-pixel reading does: the
    // signed height, the light cosine, the shading term by square-and-multiply, the colour,
    // then the opacity. dxSquared and normalX hold the run's column values and
    // kMarbleColumnSpare entries beyond it.
    void (*shadeRun)(const MarbleRunShading& shading, const double* dxSquared,
                     const double* normalX, double dySquared, double normalY, uint8_t* pixel,
                     int32_t count);
    // shadeRun for each of runCount runs of one marble, in any rows, whose column values start
    // at dxSquared and normalX (with kMarbleColumnSpare entries beyond the last column of every
    // run). Each pixel
    // of the runs comes once: they do not overlap.
    void (*shadeRows)(const MarbleRunShading& shading, const double* dxSquared,
                      const double* normalX, const MarbleRowRun* runs, int32_t runCount);
    // The column values of a marble whose projected centre lies at column centreX, for the
    // columns firstColumn, firstColumn + 1, ... (count of them): dx = float(column - centreX),
    // dxSquared[k] = dx * dx and normalX[k] = float(dx / radius) * lightX, each in double as
    // the plain reading computes it.
    void (*fillColumns)(double firstColumn, double centreX, double radius, double lightX,
                        int32_t count, double* dxSquared, double* normalX);
    // The same for rows firstRow, firstRow + step, ... (count of them) against centreY:
    // dySquared and normalY (float(dy / radius) times lightY).
    void (*fillRows)(double firstRow, double step, double centreY, double radius, double lightY,
                     int32_t count, double* dySquared, double* normalY);
    // For each of rowCount rows, the columns k < columns (at most kMarbleMaskColumns) whose
    // pixel is covered, !(dxSquared[k] + dySquared[row] >= limit), as bit k of masks[row].
    void (*coverRows)(const double* dxSquared, int32_t columns, double limit,
                      const double* dySquared, int32_t rowCount, uint64_t* masks);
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
extern const MarblesVectorCode kMarblesAvx2Code;    // only where SupportedVectorPath() >= Avx2
extern const MarblesVectorCode kMarblesAvx512Code;  // only where SupportedVectorPath() is Avx512

// The copy of vector path `path` (run it only where the processor has that path).
const MarblesVectorCode& MarblesCodeFor(VectorPath path);

// The copy of the active vector path (ActiveVectorPath()).
const MarblesVectorCode& ActiveMarblesCode();
