/*
 * Lays out a contact sheet and fills it tile by tile. MakeSheetLayout fixes all sizes first,
 * BlankSheet allocates the grey sheet from them, and PlaceOnSheet then copies one frame and its
 * label into the cell of its index, so tiles may come in any order.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bitmap_font.h"

int32_t SheetColumns(int32_t frameCount) {
    return std::max(1, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(frameCount)))));
}

SheetLayout MakeSheetLayout(int32_t count, int32_t tileWidth, int32_t tileHeight, int32_t columns) {
    SheetLayout layout;
    layout.count = count;
    // No more columns than tiles, and at least one, so the division below is defined even for a
    // count of 0. Ten tiles with no columns asked for get 4 columns and 3 rows.
    layout.columns = std::max(1, std::min(columns > 0 ? columns : SheetColumns(count), count));
    layout.rows = (count + layout.columns - 1) / layout.columns;
    layout.tileWidth = tileWidth;
    layout.tileHeight = tileHeight;
    // Labels grow with the tiles: about a fifteenth of a tile high, at least the bare font.
    layout.scale = std::max(1, tileHeight / (15 * kGlyphHeight));
    layout.gap = 2 * layout.scale + 2;
    layout.cellHeight = tileHeight + kGlyphHeight * layout.scale + 2 * layout.gap;
    // Computed in 64 bits so that an oversized sheet can be noticed before BlankSheet narrows the
    // size to int32_t.
    layout.width = layout.gap + static_cast<int64_t>(layout.columns) * (tileWidth + layout.gap);
    layout.height = layout.gap + static_cast<int64_t>(layout.rows) * layout.cellHeight;
    return layout;
}

Frame BlankSheet(const SheetLayout& layout) {
    Frame sheet = MakeFrame(static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height));
    std::fill(sheet.bits.begin(), sheet.bits.end(), uint8_t{32});
    return sheet;
}

void PlaceOnSheet(Frame& sheet, const SheetLayout& layout, int32_t index, const Frame& frame,
                  float progress) {
    const int32_t left = layout.gap + (index % layout.columns) * (layout.tileWidth + layout.gap);
    const int32_t top = layout.gap + (index / layout.columns) * layout.cellHeight;
    for (int32_t t = 0; t < layout.tileHeight; ++t) {
        // Copies tileWidth pixels a row, so frame must have the tile's size.
        std::memcpy(PictureRow(sheet, top + t) + 3 * left, PictureRow(frame, t),
                    static_cast<size_t>(layout.tileWidth) * 3);
    }
    char label[32];
    std::snprintf(label, sizeof label, "p=%.3f", progress);
    const int32_t textLeft = left + (layout.tileWidth - TextWidth(label, layout.scale)) / 2;
    DrawText(sheet, textLeft, top + layout.tileHeight + layout.gap, label, layout.scale, 230, 230, 230);
}
