#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bitmap_font.h"

int32_t SheetColumns(int32_t frameCount) {
    return std::max(1, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(frameCount)))));
}

Frame MakeContactSheet(const std::vector<Frame>& frames, const std::vector<float>& progress,
                       int32_t columns) {
    const int32_t count = static_cast<int32_t>(frames.size());
    columns = std::max(1, std::min(columns, count));
    const int32_t rows = (count + columns - 1) / columns;
    const int32_t tileWidth = frames[0].width, tileHeight = frames[0].height;
    // Labels grow with the tiles: about a fifteenth of a tile high, at least the bare font.
    const int32_t scale = std::max(1, tileHeight / (15 * kGlyphHeight));
    const int32_t gap = 2 * scale + 2;
    const int32_t labelHeight = kGlyphHeight * scale + 2 * gap;
    const int32_t cellHeight = tileHeight + labelHeight;
    Frame sheet = MakeFrame(gap + columns * (tileWidth + gap), gap + rows * cellHeight);
    for (int32_t r = 0; r < sheet.height; ++r) {
        std::memset(StoredRow(sheet, r), 32, static_cast<size_t>(sheet.stride));
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t left = gap + (i % columns) * (tileWidth + gap);
        const int32_t top = gap + (i / columns) * cellHeight;
        for (int32_t t = 0; t < tileHeight; ++t) {
            std::memcpy(PictureRow(sheet, top + t) + 3 * left, PictureRow(frames[i], t),
                        static_cast<size_t>(tileWidth) * 3);
        }
        char label[32];
        std::snprintf(label, sizeof label, "p=%.3f", progress[i]);
        const int32_t textLeft = left + (tileWidth - TextWidth(label, scale)) / 2;
        DrawText(sheet, textLeft, top + tileHeight + gap, label, scale, 230, 230, 230);
    }
    return sheet;
}
