// Drawing a band of rows of a Cuboids frame on its own, with exactly the bytes the whole frame
// gives there.
//
// Every pixel of a band depends only on the triangles drawn over it and on the depth entries
// of its own stored row, with one exception: a textured pixel whose texel lies outside the
// texture repeats the colour last shaded for its triangle, which may have been shaded in a row
// of an earlier band. A band therefore draws such a pixel, as long as no texel of the triangle
// has been shaded inside the band, with the colour it would have as the first of its triangle
// (its provisional colour), and keeps a note of it. It also notes, for every textured triangle
// that drew in it, the colour its register holds at the end of the band. Once every band is
// drawn, ResolveRasterBands works out from the bands above each noted pixel what its triangle's
// register held when it entered the band, and puts that colour into every noted pixel that no
// later triangle covered. Depth entries only fall (a drawn pixel lies more than 0.01 nearer),
// so a pixel's final depth equals the depth its noted drawing left exactly when no later
// drawing covered it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frame_bands.h"
#include "core/image_view.h"

// The colour register of one triangle at the end of a band.
struct BandExit {
    uint32_t triangle;   // the triangle's number in the frame
    uint8_t channel[4];  // the register
    bool own;            // a texel was shaded in the band: the register is the band's own;
                         // otherwise it is the provisional colour of the band's first pixel
};

// A pixel drawn with its provisional colour.
struct BandNote {
    uint32_t triangle;
    uint8_t* pixel;      // first byte of the pixel in the target
    float* depthEntry;   // its depth entry in the band's depth buffer
    float depth;         // the value the drawing left there
};

struct RasterBand {
    int32_t firstRow, lastRow;  // render rows drawn, both included
    int32_t firstStoredRow;     // stored row of the depth buffer's first row
    bool noting;                // keep exits and notes (the frame is drawn in several bands)
    uint32_t box;               // number of the box being drawn, set by the frame driver
    uint32_t triangle;          // number of the triangle being drawn, set by the box drawing
    bool failed;                // a note could not be kept: the band cannot be resolved
    bool wildDepth;             // a triangle with a depth outside +-65536 or not a number
    BandExit* exits;
    size_t exitCount, exitCapacity;
    BandNote* notes;
    size_t noteCount, noteCapacity;
    const FrameBands* memory;   // whose work memory the exits and notes live in
};

// A band of render rows firstRow..lastRow whose depth buffer starts at firstStoredRow; noting
// set when the frame is drawn in more than one band. Its exits and notes live in the work
// memory of memory (null: malloc's).
RasterBand MakeRasterBand(int32_t firstRow, int32_t lastRow, int32_t firstStoredRow, bool noting,
                          const FrameBands* memory);
void ReleaseRasterBand(RasterBand* band);

// Kept by the rasterizer. A depth outside +-65536 (or not a number) cannot be told apart from a
// later drawing by its value, so such a note fails the band, and so do notes in a band where a
// triangle with such a depth was drawn.
void NoteBandExit(RasterBand* band, const uint8_t channel[4], bool own);
void NoteBandPixel(RasterBand* band, uint8_t* pixel, float* depthEntry);

// Puts the colours the whole frame gives into the noted pixels of bands[0..count-1] (in order
// of their rows from render row 0, every band drawn with the same triangles in the same
// order), channels bytes each. False when a band failed; its pixels are then not to be trusted.
bool ResolveRasterBands(RasterBand* bands, int32_t count, int32_t channels);
