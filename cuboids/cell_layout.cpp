/*
 * Derives a frame's grid from the settings and picture size, then places single cells on it.
 * MakeCuboidsLayout comes first: CellCorners multiplies the stored cell sizes by the row and
 * column index and checks neither index. Columns and rows share CellSpan, so both axes treat cell
 * edges and tiny cells alike.
 */
#include "cell_layout.h"

#include <cmath>

#include "core/numeric.h"
#include "rotation_patterns.h"

namespace {

// Moves a coordinate that lies less than 0.01 past a whole number (toward zero) 0.01 further.
double Nudge(double value) { return value - std::trunc(value) < 0.01 ? value + 0.01 : value; }

// The two front-face coordinates of cell `index` along one axis; `start` and `end` are the
// cell's start and the next cell's start as the caller rounds them.
void CellSpan(double start, double end, double cellSize, float* low, float* high) {
    // With a start of 7.5 the sliver runs from 7.01 to 7.99. The general case takes a whole pixel
    // off the end and could leave the high edge at or below the low one.
    if (cellSize <= 1.0) {
        const double pixel = std::trunc(start);
        *low = static_cast<float>(pixel + 0.01);
        *high = static_cast<float>(pixel + 0.99);
        return;
    }
    *low = static_cast<float>(Nudge(start));
    *high = static_cast<float>(Nudge(end - 1.0));
}

}  // namespace

CuboidsLayout MakeCuboidsLayout(int32_t width, int32_t renderHeight,
                                const CuboidsSettings& settings) {
    CuboidsLayout layout{};
    layout.columns = settings.columns > kCuboidsMaxCells ? kCuboidsMaxCells : settings.columns;
    layout.rows = settings.rows > kCuboidsMaxCells ? kCuboidsMaxCells : settings.rows;
    // One bad count clears both, so neither division below can meet a zero and the cell sizes stay
    // 0.
    if (layout.columns <= 0 || layout.rows <= 0) {
        layout.columns = 0;
        layout.rows = 0;
    }
    layout.direction = settings.direction >= DirectionLeftRight &&
                               settings.direction <= DirectionOutward
                           ? settings.direction
                           : DirectionLeftRight;
    layout.fixedPattern = -1;
    if (settings.fixedRotation != 0) {
        layout.fixedPattern = settings.rotationPattern >= 0 &&
                                      settings.rotationPattern < kRotationPatternCount
                                  ? settings.rotationPattern
                                  : 0;
    }
    layout.duration = settings.duration;
    if (layout.columns > 0) {
        layout.cellWidth = static_cast<double>(width) / layout.columns;
        layout.cellHeight = static_cast<double>(renderHeight) / layout.rows;
    }
    layout.eyeDistance = TruncToInt32(width * 1.5);
    layout.thickness = static_cast<float>(layout.cellWidth * 0.5);
    // For zMove 1, width 400 and 4 columns: eye distance 600, cell width 100, so 0.9 * (600 - 50)
    // = 495, short of the viewer.
    layout.zRange = static_cast<float>(static_cast<double>(settings.zMove) * 0.9 *
                                       (layout.eyeDistance - layout.cellWidth * 0.5));
    return layout;
}

void CellCorners(const CuboidsLayout& layout, int32_t i, int32_t j, float z, Vertex corner[4]) {
    float xa, xb, ya, yb;
    // Column 1 of 100-pixel cells spans 100 to 200 and comes out as 100.01 to 199.01.
    CellSpan(j * layout.cellWidth, (j + 1) * layout.cellWidth, layout.cellWidth, &xa, &xb);
    // Row positions are rounded to float before the nudge.
    CellSpan(static_cast<float>(i * layout.cellHeight),
             static_cast<float>((i + 1) * layout.cellHeight), layout.cellHeight, &ya, &yb);
    corner[0] = {xa, ya, z, xa, ya, 0.0f};
    corner[1] = {xb, ya, z, xb, ya, 0.0f};
    corner[2] = {xa, yb, z, xa, yb, 0.0f};
    corner[3] = {xb, yb, z, xb, yb, 0.0f};
}
