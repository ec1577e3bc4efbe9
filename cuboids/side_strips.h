// The textures of a box's side faces, built on the fly from the edge pixels of both pictures:
// a row strip (two render rows: the back picture's edge line, then the front picture's) for the
// top and bottom faces, a column strip (two texels wide: back, then front) for the left and
// right faces. The bilinear filter of the rasterizer blends the two lines across the side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/image_view.h"
#include "cuboid.h"

// Work memory for the strips, sized for a whole picture edge so that one allocation serves
// every box drawn with that picture: 2 * width * b bytes for the row strip and
// 2 * height * b for the column strip, b the picture's bytes per pixel (1 byte each without a
// picture).
struct StripScratch {
    uint8_t* rowStrip;
    size_t rowBytes;
    uint8_t* columnStrip;
    size_t columnBytes;
};

// The picture the strips are sized by and copied with: the front texture, else the back one.
inline const ImageView* StripPicture(const Cuboid& cuboid) {
    return cuboid.frontTexture != nullptr ? cuboid.frontTexture : cuboid.backTexture;
}

// Allocates the strips for boxes whose strip picture is `picture` (may be null). On failure
// both pointers are null and nothing is held.
StripScratch AllocateStripScratch(const ImageView* picture);
void ReleaseStripScratch(StripScratch* scratch);

// True when scratch holds strips large enough for the boxes of picture.
bool StripScratchFits(const StripScratch& scratch, const ImageView* picture);

enum class RowStripEdge { Top, Bottom };        // corner edge 0-1, or 2-3
enum class ColumnStripEdge { Left, Right };     // corner edge 0-2, or 1-3

// Fills the row strip for one face of cuboid and returns its view: width W = trunc of the
// face edge's u extent, two rows. Texel i of row 0 is the back picture's texel i columns left
// of the edge's larger u (the back face is mirrored), texel i of row 1 the front picture's
// texel i columns right of its smaller u; a missing picture gives its colour.
ImageView BuildRowStrip(const Cuboid& cuboid, RowStripEdge edge, uint8_t* strip);

// Fills the column strip for one face and returns its view: height H = trunc of the face
// edge's v extent, two texels wide, stored rows of the strip picture's row divisor.
ImageView BuildColumnStrip(const Cuboid& cuboid, ColumnStripEdge edge, uint8_t* strip);
