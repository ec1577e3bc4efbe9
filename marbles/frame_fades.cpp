/*
 * Scales an image toward black, or mixes it with another, one stored row at a time. Each row is
 * handled as width * 3 independent bytes, so channel order plays no part, and the second image
 * must have rows laid out like the output's. Weights with an exact whole-number form go to the
 * byte blends; the others go through a table computed once per call.
 */
#include "frame_fades.h"

#include <cstring>

#include "byte_blend.h"
#include "core/numeric.h"

namespace {

uint8_t ClampToByte(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Rounds up, so a last partial group still has its row: height 5 with divisor 2 gives 3.
int32_t StoredRows(const ImageView& view) {
    return (view.height + view.rowDivisor - 1) / view.rowDivisor;
}

uint8_t* StoredRow(const ImageView& view, int32_t row) {
    return view.bits + static_cast<ptrdiff_t>(row) * view.stride;
}

}  // namespace

void FadeBackground(const ImageView& output, const ImageView& background, float movement) {
    const size_t rowBytes = static_cast<size_t>(output.width) * 3;
    const int32_t rows = StoredRows(output);
    if (movement >= 0.0f && movement < 1.0f) {
        // Below 2^-22 every product b * K truncates to 0.
        const ByteBlend blend = PrepareByteBlend(movement);
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* out = StoredRow(output, r);
            if (movement == 0.0f || !blend.exact) {
                std::memset(out, 0, rowBytes);
            } else {
                ScaleBytes(blend, StoredRow(background, r), out, rowBytes);
            }
        }
        return;
    }
    // Reached by negative, NaN and 1 or larger factors, where clamping matters: at 1.5 the byte
    // 200 becomes 300, stored as 255.
    uint8_t table[256];
    for (int32_t b = 0; b < 256; ++b)
        table[b] = ClampToByte(TruncToInt32(b * static_cast<double>(movement)));
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = StoredRow(output, r);
        const uint8_t* in = StoredRow(background, r);
        for (size_t k = 0; k < rowBytes; ++k) out[k] = table[in[k]];
    }
}

void CrossFade(const ImageView& output, const ImageView& source, float factor, uint8_t* table) {
    const size_t rowBytes = static_cast<size_t>(output.width) * 3;
    const int32_t rows = StoredRows(output);
    const ByteBlend blend = PrepareByteBlend(factor);
    if (blend.exact) {
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* out = StoredRow(output, r);
            // The run starts at source and moves toward output, in place: factor 0 yields the
            // source.
            BlendBytes(blend, StoredRow(source, r), out, out, rowBytes);
        }
        return;
    }
    const double f = factor;
    // One entry for each pair, source byte in the high position; factor 1 gives back o, leaving
    // the output unchanged.
    for (int32_t s = 0; s < 256; ++s) {
        for (int32_t o = 0; o < 256; ++o) {
            table[s * 256 + o] = ClampToByte(TruncToInt32(s + f * (o - s)));
        }
    }
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = StoredRow(output, r);
        const uint8_t* in = StoredRow(source, r);
        for (size_t k = 0; k < rowBytes; ++k) out[k] = table[in[k] * 256 + out[k]];
    }
}
