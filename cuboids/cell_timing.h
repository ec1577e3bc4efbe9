// When and how far each cell's box turns: its start time from the grid order, its local
// progress, its swing toward the viewer and the resulting depth offset.
#pragma once

#include <cstdint>

#include "cell_layout.h"

// Progress value at which the cell at row i, column j starts to turn; 0 to 1 - duration for
// durations within 0..1. The cell grid of one cell has no distance from its centre: under the
// inward and outward orders it starts at 0.
float CellStartTime(const CuboidsLayout& layout, int32_t i, int32_t j);

// 0 before the cell starts, 1 once it has turned, the share of its turn in between.
float LocalProgress(float progress, float start, float duration);

// Rises from 0 to 1 at the middle of the turn and falls back to 0.
float Swing(float localProgress);

// -zRange * (1 - (1 - swing)^3): 0 at rest, -zRange (toward the viewer) at the middle.
float DepthOffset(float zRange, float swing);
