// The grid of a Cuboids frame: the settings as the driver uses them (damaged values replaced by
// sound ones), the cell size, the viewer's distance and the corners of each cell's box.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "cuboids_settings.h"

struct CuboidsLayout {
    int32_t columns, rows;   // 1..200 each, or both 0 when the settings ask for no cell
    int32_t direction;       // CuboidsDirection; values outside 1..6 read as left to right
    int32_t fixedPattern;    // rotation pattern of every cell, or -1 for a random one per cell
    float duration;
    double cellWidth;        // render pixels
    double cellHeight;       // render rows
    int32_t eyeDistance;     // rectWidth * 1.5, truncated
    float thickness;         // box depth: half the cell width
    float zRange;            // how far a box at the middle of its turn swings toward the viewer
};

// Columns or rows above 200 count as 200; a record with no columns or no rows has no cells.
// A fixed rotation pattern outside 0..5 reads as pattern 0.
CuboidsLayout MakeCuboidsLayout(int32_t width, int32_t renderHeight,
                                const CuboidsSettings& settings);

// The front corners of the box of cell row i, column j, at depth z: 0 (smaller column, smaller
// row), 1 (larger column), 2 (larger row), 3 (both larger), with u, v equal to their own x, y.
// At rest the front face covers the cell's pixels; every coordinate stays at least 0.01 off a
// whole number. A cell one pixel wide (high) or narrower gets a sliver 0.98 wide (high) inside
// the pixel column (row) where it starts, so that it still faces the viewer with its own pixel.
void CellCorners(const CuboidsLayout& layout, int32_t i, int32_t j, float z, Vertex corner[4]);
