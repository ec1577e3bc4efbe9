// The grid of marbles: cell size and count, and each cell's average colour and centre.
#pragma once

#include <cstdint>

#include "core/image_view.h"
#include "marble.h"

// Frames with more marbles than this are declined like a failed allocation: one-pixel marbles
// fill a 4096 x 4096 render space.
constexpr int64_t kMaxMarbleCount = int64_t{1} << 24;

// The smallest size the options dialog sets (slider position 1: 0.01).
float SmallestDialogMarbleSize();

struct MarbleGrid {
    float diameter;   // D = width * size, 1 when that is not above 0, and at least 1 for a size
                      // below the dialog's smallest (a damaged record): then the grid has at
                      // most one marble per pixel, so a frame's work stays bounded by its pixels
    float radius;     // R = D / 2
    int32_t columns;  // trunc(width / D)
    int32_t rows;     // trunc(height / D)
    int64_t count;    // columns * rows; 0 (no columns or rows) when no marble could draw a pixel
};

// The grid of a render space width x height (both positive) for a marble size given as a
// share of the width.
MarbleGrid LayOutMarbleGrid(int32_t width, int32_t height, float size);

// Scratch memory BuildMarbles needs for a source of the given width, in uint32 entries.
int64_t MarbleScratchSize(int32_t width);

// Fills colour and centre x, y of the grid.count marbles (row by row from render row 0, column
// by column within a row). Each colour averages ceil(D) x ceil(D) samples from the cell's
// corner in source (samples beyond the right edge count without adding; rows beyond the top
// neither count nor add). source has 3 bytes per pixel and at most 2^31 - 1 render pixels, so
// a cell side stays below 46341 samples. scratch holds MarbleScratchSize(source.width) entries.
void BuildMarbles(const ImageView& source, const MarbleGrid& grid, Marble* marbles,
                  uint32_t* scratch);

// BuildMarbles for the marbles of cell rows firstRow .. rowEnd - 1 only (the others are left
// as they are), so that parts of the grid can be built at once.
void BuildMarbleRows(const ImageView& source, const MarbleGrid& grid, int32_t firstRow,
                     int32_t rowEnd, Marble* marbles, uint32_t* scratch);
