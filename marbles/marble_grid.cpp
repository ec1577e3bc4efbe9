#include "marble_grid.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/numeric.h"
#include "core/percent.h"
#include "marbles_settings.h"

float SmallestDialogMarbleSize() { return PercentToFraction(kMarblesSizePositions.minimum); }

MarbleGrid LayOutMarbleGrid(int32_t width, int32_t height, float size) {
    MarbleGrid grid;
    grid.diameter = static_cast<float>(width * static_cast<double>(size));
    if (!(grid.diameter > 0.0f)) grid.diameter = 1.0f;
    if (!(size >= SmallestDialogMarbleSize()) && grid.diameter < 1.0f) grid.diameter = 1.0f;
    grid.radius = static_cast<float>(grid.diameter * 0.5);
    grid.columns = TruncToInt32(width / static_cast<double>(grid.diameter));
    grid.rows = TruncToInt32(height / static_cast<double>(grid.diameter));
    grid.count = static_cast<int64_t>(grid.columns) * grid.rows;
    // A marble's box clamped to a space one column wide or one row high is a single column or
    // row, and such a marble draws nothing: the grid is left empty (the frame is the same),
    // which keeps the cost of a narrow rectangle bounded. A grid over the limit still counts
    // in full, so the frame is declined as before.
    if ((width < 2 || height < 2) && grid.count <= kMaxMarbleCount) {
        grid.columns = grid.rows = 0;
        grid.count = 0;
    }
    return grid;
}

int64_t MarbleScratchSize(int32_t width) { return static_cast<int64_t>(width) * 3; }

namespace {

uint32_t PackAverage(const uint64_t sums[3], int64_t count) {
    if (count == 0) return 0;
    const uint64_t divisor = static_cast<uint64_t>(count);
    // sums[] hold bytes 0 (blue), 1 (green), 2 (red) of the pixels.
    return static_cast<uint32_t>(sums[2] / divisor) |
           static_cast<uint32_t>(sums[1] / divisor) << 8 |
           static_cast<uint32_t>(sums[0] / divisor) << 16;
}

}  // namespace

namespace {

// Bytes of a row summed at a time, down all the sampled rows, before the sums are stored.
constexpr size_t kStrip = 64;

// The stored rows of render rows y0 .. yEnd - 1 and how many of those render rows each stands
// for, passed to add(row, weight) one by one.
template <typename Add>
void ForEachStoredRow(const ImageView& source, int32_t y0, int32_t yEnd, size_t offset, Add add) {
    const int32_t divisor = source.rowDivisor;
    for (int32_t stored = y0 / divisor; stored <= (yEnd - 1) / divisor; ++stored) {
        const int32_t from = stored * divisor > y0 ? stored * divisor : y0;
        const int32_t to = (stored + 1) * divisor < yEnd ? (stored + 1) * divisor : yEnd;
        add(source.bits + static_cast<ptrdiff_t>(stored) * source.stride + offset, to - from);
    }
}

// The sums of the bytes k0 .. rowBytes - 1 of render rows y0 .. yEnd - 1 of source, byte by
// byte across the row, into columns (from entry k0 on).
template <typename Sum>
void SumRowsFrom(const ImageView& source, int32_t y0, int32_t yEnd, size_t k0, size_t rowBytes,
                 Sum* columns) {
    for (; k0 < rowBytes; k0 += kStrip) {
        const size_t n = rowBytes - k0 < kStrip ? rowBytes - k0 : kStrip;
        Sum strip[kStrip] = {};
        ForEachStoredRow(source, y0, yEnd, k0, [&](const uint8_t* row, int32_t weight) {
            for (size_t j = 0; j < n; ++j) strip[j] = static_cast<Sum>(strip[j] + weight * row[j]);
        });
        std::memcpy(columns + k0, strip, n * sizeof(Sum));
    }
}

template <typename Sum>
void SumRows(const ImageView& source, int32_t y0, int32_t yEnd, size_t rowBytes, Sum* columns) {
    SumRowsFrom(source, y0, yEnd, 0, rowBytes, columns);
}

#if defined(__SSE2__)
// 16-bit sums (at most 257 rows), the whole strips in registers.
template <>
void SumRows<uint16_t>(const ImageView& source, int32_t y0, int32_t yEnd, size_t rowBytes,
                       uint16_t* columns) {
    const size_t whole = rowBytes / kStrip * kStrip;
    const __m128i zero = _mm_setzero_si128();
    for (size_t k0 = 0; k0 < whole; k0 += kStrip) {
        __m128i sum[8];
        for (__m128i& s : sum) s = zero;
        ForEachStoredRow(source, y0, yEnd, k0, [&](const uint8_t* row, int32_t weight) {
            const __m128i times = _mm_set1_epi16(static_cast<int16_t>(weight));
            for (int32_t i = 0; i < 4; ++i) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row) + i);
                __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
                if (weight != 1) {
                    low = _mm_mullo_epi16(low, times);
                    high = _mm_mullo_epi16(high, times);
                }
                sum[2 * i] = _mm_add_epi16(sum[2 * i], low);
                sum[2 * i + 1] = _mm_add_epi16(sum[2 * i + 1], high);
            }
        });
        for (int32_t i = 0; i < 8; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + k0) + i, sum[i]);
        }
    }
    SumRowsFrom(source, y0, yEnd, whole, rowBytes, columns);
}
#endif

// Fills the marbles of the grid with Sum as the column-sum type: per row of cells, the bytes
// of its sampled render rows are summed column by column into scratch, and each cell then
// adds up the columns it samples. The samples of a cell side are consecutive: r * D + dy
// truncates to trunc(r * D) + dy for whole dy, and so for columns.
template <typename Sum>
void BuildMarblesWith(const ImageView& source, const MarbleGrid& grid, int32_t firstRow,
                      int32_t rowEnd, Marble* marbles, Sum* scratch, int32_t side) {
    const double diameter = grid.diameter, radius = grid.radius;
    const int32_t width = source.width, height = source.height;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int32_t r = firstRow; r < rowEnd; ++r) {
        const int32_t y0 = TruncToInt32(r * diameter);
        const int32_t yEnd = height - y0 < side ? height : y0 + side;
        const int64_t sampleRows = yEnd - y0;
        SumRows(source, y0, yEnd, rowBytes, scratch);
        for (int32_t c = 0; c < grid.columns; ++c) {
            const int32_t x0 = TruncToInt32(c * diameter);
            const int32_t xEnd = width - x0 < side ? width : x0 + side;
            uint64_t sums[3] = {0, 0, 0};
            for (const Sum* column = scratch + 3 * static_cast<size_t>(x0);
                 column < scratch + 3 * static_cast<size_t>(xEnd); column += 3) {
                sums[0] += column[0];
                sums[1] += column[1];
                sums[2] += column[2];
            }
            Marble& marble = marbles[static_cast<int64_t>(r) * grid.columns + c];
            marble.colour = PackAverage(sums, sampleRows * side);
            marble.centre = Vector3{static_cast<float>(c * diameter + radius),
                                    static_cast<float>(r * diameter + radius), 0.0f};
            marble.travel = 0.0f;
        }
    }
}

}  // namespace

void BuildMarbles(const ImageView& source, const MarbleGrid& grid, Marble* marbles,
                  uint32_t* scratch) {
    BuildMarbleRows(source, grid, 0, grid.rows, marbles, scratch);
}

void BuildMarbleRows(const ImageView& source, const MarbleGrid& grid, int32_t firstRow,
                     int32_t rowEnd, Marble* marbles, uint32_t* scratch) {
    if (grid.count == 0 || firstRow >= rowEnd) return;
    // Whole offsets 0, 1, 2, ... below the diameter: the samples per cell side. A column sum
    // of side bytes fits 16 bits up to 257 rows, 32 bits always (side is below 46341).
    const int32_t side = static_cast<int32_t>(std::ceil(static_cast<double>(grid.diameter)));
    if (side <= 257) {
        BuildMarblesWith(source, grid, firstRow, rowEnd, marbles,
                         reinterpret_cast<uint16_t*>(scratch), side);
    } else {
        BuildMarblesWith(source, grid, firstRow, rowEnd, marbles, scratch, side);
    }
}
