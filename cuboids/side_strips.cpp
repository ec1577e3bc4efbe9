#include "side_strips.h"

#include <cstdlib>
#include <cstring>

#include "core/numeric.h"

namespace {

// Bytes of a strip texel taken from a flat colour: blue, green, red, then zeros.
uint8_t ColourByte(uint32_t colour, int32_t k) {
    switch (k) {
        case 0: return static_cast<uint8_t>(colour >> 16);
        case 1: return static_cast<uint8_t>(colour >> 8);
        case 2: return static_cast<uint8_t>(colour);
        default: return 0;
    }
}

// Where a strip line's texels come from: a picture's texels, `step` bytes apart, or a flat
// colour when there is no picture.
struct TexelSource {
    const uint8_t* first;  // null for the colour
    ptrdiff_t step;
    uint32_t colour;
};

TexelSource PictureSource(const ImageView* picture, int64_t column, int64_t storedRow,
                          ptrdiff_t columnStep, uint32_t colour) {
    if (picture == nullptr) return TexelSource{nullptr, 0, colour};
    return TexelSource{picture->bits + static_cast<ptrdiff_t>(storedRow) * picture->stride +
                           static_cast<ptrdiff_t>(column) * picture->bytesPerPixel,
                       columnStep * picture->bytesPerPixel, colour};
}

void CopyTexel(uint8_t* to, const TexelSource& source, int64_t index, int32_t bytes) {
    if (source.first == nullptr) {
        for (int32_t k = 0; k < bytes; ++k) to[k] = ColourByte(source.colour, k);
        return;
    }
    const uint8_t* from = source.first + index * source.step;
    for (int32_t k = 0; k < bytes; ++k) to[k] = from[k];
}

// The stored row of render row `row` of a picture (row not negative).
int64_t StoredRowOf(const ImageView* picture, int64_t row) {
    if (picture == nullptr) return 0;
    return picture->rowDivisor == 1 ? row
                                    : (picture->rowDivisor == 2 ? row >> 1 : row / picture->rowDivisor);
}

// Bytes of one strip: `count` texels of `bytes` each, twice; 1 without a picture.
uint64_t StripBytes(const ImageView* picture, int32_t count) {
    if (picture == nullptr || count <= 0 || picture->bytesPerPixel <= 0) return 1;
    return 2 * static_cast<uint64_t>(count) * static_cast<uint64_t>(picture->bytesPerPixel);
}

}  // namespace

StripScratch AllocateStripScratch(const ImageView* picture) {
    StripScratch scratch{};
    const uint64_t rowBytes = StripBytes(picture, picture != nullptr ? picture->width : 0);
    const uint64_t columnBytes = StripBytes(picture, picture != nullptr ? picture->height : 0);
    if (rowBytes > static_cast<uint64_t>(PTRDIFF_MAX) ||
        columnBytes > static_cast<uint64_t>(PTRDIFF_MAX)) {
        return scratch;
    }
    uint8_t* rowStrip = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(rowBytes)));
    uint8_t* columnStrip = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(columnBytes)));
    if (rowStrip == nullptr || columnStrip == nullptr) {
        std::free(rowStrip);
        std::free(columnStrip);
        return scratch;
    }
    scratch.rowStrip = rowStrip;
    scratch.rowBytes = static_cast<size_t>(rowBytes);
    scratch.columnStrip = columnStrip;
    scratch.columnBytes = static_cast<size_t>(columnBytes);
    return scratch;
}

void ReleaseStripScratch(StripScratch* scratch) {
    std::free(scratch->rowStrip);
    std::free(scratch->columnStrip);
    *scratch = StripScratch{};
}

bool StripScratchFits(const StripScratch& scratch, const ImageView* picture) {
    if (scratch.rowStrip == nullptr || scratch.columnStrip == nullptr) return false;
    return scratch.rowBytes >= StripBytes(picture, picture != nullptr ? picture->width : 0) &&
           scratch.columnBytes >= StripBytes(picture, picture != nullptr ? picture->height : 0);
}

ImageView BuildRowStrip(const Cuboid& cuboid, RowStripEdge edge, uint8_t* strip) {
    const ImageView* picture = StripPicture(cuboid);
    const int32_t b = picture != nullptr ? picture->bytesPerPixel : 0;
    const ImageView* front = cuboid.frontTexture;
    const ImageView* back = cuboid.backTexture;
    // Corners of the face's front edge: smaller and larger column.
    const Vertex& near = cuboid.corner[edge == RowStripEdge::Top ? 0 : 2];
    const Vertex& far = cuboid.corner[edge == RowStripEdge::Top ? 1 : 3];
    const int32_t width = TruncToInt32(static_cast<double>(far.u) - near.u);
    const ImageView view{strip, b, picture != nullptr ? picture->width * b : 0, width, 2, 1};

    // The back line runs right to left (the back face is mirrored), the front line left to right.
    const TexelSource backLine = PictureSource(
        back, TruncToInt32(far.u),
        back != nullptr ? TruncToInt32(static_cast<double>(near.v) / back->rowDivisor) : 0, -1,
        cuboid.backColour);
    const TexelSource frontLine = PictureSource(
        front, TruncToInt32(near.u),
        front != nullptr ? TruncToInt32(static_cast<double>(near.v) / front->rowDivisor) : 0, 1,
        cuboid.frontColour);
    uint8_t* backRow = strip;
    uint8_t* frontRow = strip + view.stride;
    if (width < 0) return view;
    if (frontLine.first != nullptr) {
        // The front line is a run of whole texels of the picture row.
        std::memcpy(frontRow, frontLine.first,
                    static_cast<size_t>(width + 1) * static_cast<size_t>(b));
    } else {
        for (int64_t i = 0; i <= width; ++i) CopyTexel(frontRow + i * b, frontLine, i, b);
    }
    if (backLine.first != nullptr && b == 3) {
        const uint8_t* from = backLine.first;
        for (int64_t i = 0; i <= width; ++i, from -= 3) {
            backRow[i * 3] = from[0];
            backRow[i * 3 + 1] = from[1];
            backRow[i * 3 + 2] = from[2];
        }
    } else {
        for (int64_t i = 0; i <= width; ++i) CopyTexel(backRow + i * b, backLine, i, b);
    }
    return view;
}

ImageView BuildColumnStrip(const Cuboid& cuboid, ColumnStripEdge edge, uint8_t* strip) {
    const ImageView* picture = StripPicture(cuboid);
    const int32_t b = picture != nullptr ? picture->bytesPerPixel : 0;
    const ImageView* front = cuboid.frontTexture;
    const ImageView* back = cuboid.backTexture;
    const bool left = edge == ColumnStripEdge::Left;
    // The face's front edge runs from `upper` (smaller row) to `lower`; the partner corner
    // across the front face gives the back picture's column (the back face is mirrored).
    const Vertex& upper = cuboid.corner[left ? 0 : 1];
    const Vertex& lower = cuboid.corner[left ? 2 : 3];
    const Vertex& partner = cuboid.corner[left ? 1 : 0];
    const int32_t height = TruncToInt32(static_cast<double>(lower.v) - upper.v);
    const ImageView* divisorPicture = left ? (front != nullptr ? front : back)
                                           : (back != nullptr ? back : front);
    int32_t rowDivisor = divisorPicture != nullptr ? divisorPicture->rowDivisor : 1;
    if (rowDivisor < 1) rowDivisor = 1;
    const ImageView view{strip, b, 2 * b, 2, height, rowDivisor};

    const int64_t firstRow = TruncToInt32(upper.v);
    const int64_t backColumn = TruncToInt32(partner.u);
    const int64_t frontColumn = TruncToInt32(upper.u);
    if (back != nullptr && front != nullptr && b == 3 && back->rowDivisor == rowDivisor &&
        front->rowDivisor == rowDivisor && firstRow >= 0 && height >= 0) {
        // Both pictures' stored rows of the strip's render rows are the strip's stored rows
        // from firstRow's on: the texels lie a picture row apart.
        const uint8_t* from = PictureSource(back, backColumn, firstRow / rowDivisor, 0, 0).first;
        const uint8_t* to = PictureSource(front, frontColumn, firstRow / rowDivisor, 0, 0).first;
        uint8_t* texel = strip;
        for (int64_t j = 0; j <= height; j += rowDivisor, texel += 6) {
            texel[0] = from[0];
            texel[1] = from[1];
            texel[2] = from[2];
            texel[3] = to[0];
            texel[4] = to[1];
            texel[5] = to[2];
            from += back->stride;
            to += front->stride;
        }
        return view;
    }
    for (int64_t j = 0; j <= height; j += rowDivisor) {
        uint8_t* texel = strip + (j / rowDivisor) * 2 * b;
        CopyTexel(texel, PictureSource(back, backColumn, StoredRowOf(back, firstRow + j), 0,
                                       cuboid.backColour), 0, b);
        CopyTexel(texel + b, PictureSource(front, frontColumn, StoredRowOf(front, firstRow + j), 0,
                                           cuboid.frontColour), 0, b);
    }
    return view;
}
