// A contact sheet: the frames of a transition side by side in rows on a dark background, each
// labelled below with its progress ("p=0.250"). Frames are placed as they come, so only the
// sheet itself is held.
#pragma once

#include <cstdint>

#include "frame.h"

// Columns of the sheet when none are asked for: near a square arrangement.
int32_t SheetColumns(int32_t frameCount);

struct SheetLayout {
    int32_t count, columns, rows;
    int32_t tileWidth, tileHeight;
    int32_t scale;        // of the label font
    int32_t gap;          // between tiles and around the sheet
    int32_t cellHeight;   // a tile and its label
    int64_t width, height;  // of the whole sheet
};

// The layout of count tiles of tileWidth x tileHeight, columns a row (0: SheetColumns).
SheetLayout MakeSheetLayout(int32_t count, int32_t tileWidth, int32_t tileHeight, int32_t columns);

// The empty sheet of the layout (its size must have been checked).
Frame BlankSheet(const SheetLayout& layout);

// Puts frame as tile index of the sheet, labelled with its progress.
void PlaceOnSheet(Frame& sheet, const SheetLayout& layout, int32_t index, const Frame& frame,
                  float progress);
