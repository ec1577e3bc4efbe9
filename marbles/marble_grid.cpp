#include "marble_grid.h"

#include <cmath>
#include <cstring>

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

// Fills the marbles of the grid with Sum as the column-sum type: per row of cells, the bytes
// of every sampled render row are summed column by column into scratch, and each cell then
// adds up the columns it samples.
template <typename Sum>
void BuildMarblesWith(const ImageView& source, const MarbleGrid& grid, Marble* marbles,
                      Sum* scratch, int32_t side) {
    const double diameter = grid.diameter, radius = grid.radius;
    const int32_t width = source.width, height = source.height;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int32_t r = 0; r < grid.rows; ++r) {
        int64_t sampleRows = 0;
        std::memset(scratch, 0, rowBytes * sizeof(Sum));
        for (int32_t dy = 0; dy < side; ++dy) {
            const int32_t y = TruncToInt32(r * diameter + dy);
            if (y >= height) continue;
            ++sampleRows;
            const uint8_t* row = PixelAt(source, 0, y);
            for (size_t k = 0; k < rowBytes; ++k)
                scratch[k] = static_cast<Sum>(scratch[k] + row[k]);
        }
        for (int32_t c = 0; c < grid.columns; ++c) {
            uint64_t sums[3] = {0, 0, 0};
            for (int32_t dx = 0; dx < side; ++dx) {
                const int32_t x = TruncToInt32(c * diameter + dx);
                if (x >= width) continue;
                for (int i = 0; i < 3; ++i) sums[i] += scratch[3 * static_cast<size_t>(x) + i];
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
    if (grid.count == 0) return;
    // Whole offsets 0, 1, 2, ... below the diameter: the samples per cell side. A column sum
    // of side bytes fits 16 bits up to 257 rows, 32 bits always (side is below 46341).
    const int32_t side = static_cast<int32_t>(std::ceil(static_cast<double>(grid.diameter)));
    if (side <= 257) {
        BuildMarblesWith(source, grid, marbles, reinterpret_cast<uint16_t*>(scratch), side);
    } else {
        BuildMarblesWith(source, grid, marbles, scratch, side);
    }
}
