// The grid of marbles: its layout and the cell averages.
#include "marble_grid.h"

#include <gtest/gtest.h>

#include "core/numeric.h"

#include <limits>
#include <vector>

namespace {

TEST(MarbleGridTest, LayOutFollowsTheWidthShare) {
    struct Case {
        int32_t width, height;
        float size;
        float diameter;
        int32_t columns, rows;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {720, 576, 0.03f, 21.6f, 33, 26},   // the default on a standard frame
        {720, 1152, 0.03f, 21.6f, 33, 53},  // the same stored with two render rows per row
        {1920, 1080, 0.03f, 57.6f, 33, 18},
        {1920, 1080, 0.01f, 19.1999989f, 100, 56},  // 0.01f lies a little below 0.01
        {64, 64, 1.0f, 64.0f, 1, 1},                // one marble on the centre
        {100, 50, 0.6f, 60.0000038f, 1, 0},         // lower than one marble: no marbles
        {100, 50, 0.0f, 1.0f, 100, 50},             // no size: one-pixel marbles
        {100, 50, -2.0f, 1.0f, 100, 50},
        {100, 50, nan, 1.0f, 100, 50},
    };
    for (const Case& c : cases) {
        const MarbleGrid grid = LayOutMarbleGrid(c.width, c.height, c.size);
        EXPECT_EQ(grid.diameter, c.diameter) << c.width << "x" << c.height << " " << c.size;
        EXPECT_EQ(grid.radius, c.diameter * 0.5f);
        EXPECT_EQ(grid.columns, c.columns) << c.width << "x" << c.height << " " << c.size;
        EXPECT_EQ(grid.rows, c.rows) << c.width << "x" << c.height << " " << c.size;
        EXPECT_EQ(grid.count, int64_t{c.columns} * c.rows);
    }
    // The dialog's smallest size on a one-pixel-wide, very tall space saturates the rows; the
    // product stays exact in 64 bits.
    const MarbleGrid tall = LayOutMarbleGrid(1, 1 << 30, 0.01f);
    EXPECT_EQ(tall.columns, 100);
    EXPECT_EQ(tall.rows, INT32_MAX);
    EXPECT_EQ(tall.count, int64_t{100} * INT32_MAX);
    EXPECT_GT(tall.count, kMaxMarbleCount);
}

TEST(MarbleGridTest, SizesBelowTheDialogsSmallestGiveAtMostOneMarblePerPixel) {
    struct Case {
        int32_t width, height;
        float size;
        float diameter;
    };
    const Case cases[] = {
        {173, 214, 0.000447f, 1.0f},  // a damaged record: 0.077 pixels
        {1920, 1080, 1e-30f, 1.0f},
        {50, 40, 0.0099999f, 1.0f},                // just below 0.01 on a narrow space
        // below 0.01, but at least a pixel already: unchanged
        {1920, 1080, 0.005f, static_cast<float>(1920 * static_cast<double>(0.005f))},
        {1920, 1080, 0.0009f, static_cast<float>(1920 * static_cast<double>(0.0009f))},
    };
    for (const Case& c : cases) {
        const MarbleGrid grid = LayOutMarbleGrid(c.width, c.height, c.size);
        EXPECT_EQ(grid.diameter, c.diameter) << c.width << "x" << c.height << " " << c.size;
        EXPECT_LE(grid.count, int64_t{c.width} * c.height) << c.size;
    }
}

TEST(MarbleGridTest, EverySizeTheDialogSetsKeepsThePlainLayout) {
    // The plain layout, without the bound for damaged sizes: D = width * size, 1 when not above 0.
    for (int32_t position = 1; position <= 100; ++position) {
        const float size = static_cast<float>(position * static_cast<double>(0.01f));
        for (int32_t width : {1, 2, 3, 7, 10, 33, 50, 99, 100, 101, 173, 320, 720, 1920, 4096}) {
            for (int32_t height : {1, 5, 214, 576, 2160}) {
                float diameter = static_cast<float>(width * static_cast<double>(size));
                if (!(diameter > 0.0f)) diameter = 1.0f;
                const MarbleGrid grid = LayOutMarbleGrid(width, height, size);
                ASSERT_EQ(grid.diameter, diameter) << width << "x" << height << " at " << position;
                if (width < 2 || height < 2) continue;  // no marble draws there (below)
                ASSERT_EQ(grid.columns, TruncToInt32(width / static_cast<double>(diameter)));
                ASSERT_EQ(grid.rows, TruncToInt32(height / static_cast<double>(diameter)));
            }
        }
    }
    EXPECT_EQ(SmallestDialogMarbleSize(), 0.01f);
}

// A 10-pixel-wide picture whose pixels carry their own coordinates.
struct CoordinatePicture {
    std::vector<uint8_t> bytes;
    ImageView view;
    CoordinatePicture(int32_t storedRows, int32_t rowDivisor) {
        const int32_t stride = 32;
        bytes.assign(static_cast<size_t>(stride) * storedRows, 0);
        for (int32_t r = 0; r < storedRows; ++r) {
            for (int32_t x = 0; x < 10; ++x) {
                uint8_t* pixel = &bytes[static_cast<size_t>(r) * stride + x * 3];
                pixel[0] = static_cast<uint8_t>(10 * x);             // blue
                pixel[1] = static_cast<uint8_t>(40 * r);             // green
                pixel[2] = static_cast<uint8_t>(7 * x + 3 * r + 1);  // red
            }
        }
        view = ImageView{bytes.data(), 3, stride, 10, storedRows * rowDivisor, rowDivisor};
    }
};

// Averages of the pixels at the listed columns and render rows, packed 0x00BBGGRR.
uint32_t Average(const CoordinatePicture& picture, const std::vector<int32_t>& xs,
                 const std::vector<int32_t>& ys) {
    uint32_t sums[3] = {0, 0, 0};
    for (int32_t y : ys) {
        for (int32_t x : xs) {
            const uint8_t* pixel = PixelAt(picture.view, x, y);
            for (int i = 0; i < 3; ++i) sums[i] += pixel[i];
        }
    }
    const uint32_t n = static_cast<uint32_t>(xs.size() * ys.size());
    return sums[2] / n | (sums[1] / n) << 8 | (sums[0] / n) << 16;
}

TEST(MarbleGridTest, CellsAverageCeilDSamplesSharingColumnsAndRows) {
    // D = 2.5: three samples per side from each cell's corner, so columns 2 and 7 and row 2
    // belong to two cells each.
    const std::vector<std::vector<int32_t>> columnSamples = {
        {0, 1, 2}, {2, 3, 4}, {5, 6, 7}, {7, 8, 9}};
    const std::vector<std::vector<int32_t>> rowSamples = {{0, 1, 2}, {2, 3, 4}};
    for (int32_t rowDivisor : {1, 2}) {
        // With two render rows per stored row the render rows 0..4 are stored rows 0,0,1,1,2.
        const CoordinatePicture picture(rowDivisor == 1 ? 5 : 3, rowDivisor);
        ImageView view = picture.view;
        view.height = 5;
        const MarbleGrid grid = LayOutMarbleGrid(10, 5, 0.25f);
        ASSERT_EQ(grid.diameter, 2.5f);
        ASSERT_EQ(grid.count, 8);
        std::vector<Marble> marbles(8);
        std::vector<uint32_t> scratch(static_cast<size_t>(MarbleScratchSize(10)));
        BuildMarbles(view, grid, marbles.data(), scratch.data());
        for (int32_t r = 0; r < 2; ++r) {
            for (int32_t c = 0; c < 4; ++c) {
                const Marble& marble = marbles[r * 4 + c];
                EXPECT_EQ(marble.colour, Average(picture, columnSamples[c], rowSamples[r]))
                    << "cell " << c << "," << r << " row divisor " << rowDivisor;
                EXPECT_EQ(marble.centre.x, c * 2.5f + 1.25f);
                EXPECT_EQ(marble.centre.y, r * 2.5f + 1.25f);
            }
        }
    }
}

TEST(MarbleGridTest, OnePixelCellsTakeTheirPixel) {
    const CoordinatePicture picture(4, 1);
    const MarbleGrid grid = LayOutMarbleGrid(10, 4, 0.0f);
    ASSERT_EQ(grid.count, 40);
    std::vector<Marble> marbles(40);
    std::vector<uint32_t> scratch(static_cast<size_t>(MarbleScratchSize(10)));
    BuildMarbles(picture.view, grid, marbles.data(), scratch.data());
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(marbles[y * 10 + x].colour, Average(picture, {x}, {y})) << x << "," << y;
        }
    }
}

// Each cell as the plain reading samples it: ceil(D) x ceil(D) samples at trunc(c * D + dx),
// trunc(r * D + dy), those beyond the right edge counted without adding, those beyond the top
// neither counted nor added.
uint32_t PlainCellAverage(const ImageView& source, const MarbleGrid& grid, int32_t c, int32_t r) {
    const double d = grid.diameter;
    uint64_t sums[3] = {0, 0, 0};
    int64_t count = 0;
    for (int64_t dy = 0; dy < d; ++dy) {
        const int32_t y = TruncToInt32(r * d + dy);
        for (int64_t dx = 0; dx < d; ++dx) {
            const int32_t x = TruncToInt32(c * d + dx);
            if (y >= source.height) continue;
            ++count;
            if (x >= source.width) continue;
            const uint8_t* pixel = PixelAt(source, x, y);
            for (int i = 0; i < 3; ++i) sums[i] += pixel[i];
        }
    }
    if (count == 0) return 0;
    return static_cast<uint32_t>(sums[2] / count) | static_cast<uint32_t>(sums[1] / count) << 8 |
           static_cast<uint32_t>(sums[0] / count) << 16;
}

// Random pictures of either row divisor with cells of sub-pixel, fractional and whole sizes,
// small and beyond the 257 samples a side whose column sums need 32 bits, against the plain
// sampling cell by cell.
TEST(MarbleGridTest, CellAveragesMatchThePlainSampling) {
    struct Case {
        int32_t width, height;
        float size;
    };
    const Case cases[] = {
        {97, 61, 0.0073f}, {160, 90, 0.0125f}, {333, 201, 0.031f}, {1920, 200, 0.01f},
        {640, 360, 0.2f},  {900, 620, 0.33f},  {700, 700, 0.999f}, {1201, 900, 0.7f},
    };
    uint32_t state = 12345;
    for (const Case& c : cases) {
        for (int32_t rowDivisor : {1, 2}) {
            const int32_t storedRows = c.height / rowDivisor;
            const int32_t stride = (c.width * 3 + 3) / 4 * 4;
            std::vector<uint8_t> bytes(static_cast<size_t>(stride) * storedRows);
            for (uint8_t& b : bytes) {
                state = state * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(state >> 24);
            }
            const ImageView view{bytes.data(), 3, stride, c.width, storedRows * rowDivisor, rowDivisor};
            const MarbleGrid grid = LayOutMarbleGrid(c.width, view.height, c.size);
            ASSERT_GT(grid.count, 0);
            std::vector<Marble> marbles(static_cast<size_t>(grid.count));
            std::vector<uint32_t> scratch(static_cast<size_t>(MarbleScratchSize(c.width)));
            BuildMarbles(view, grid, marbles.data(), scratch.data());
            for (int32_t r = 0; r < grid.rows; ++r) {
                for (int32_t col = 0; col < grid.columns; ++col) {
                    ASSERT_EQ(marbles[static_cast<size_t>(r) * grid.columns + col].colour,
                              PlainCellAverage(view, grid, col, r))
                        << c.width << "x" << view.height << " size " << c.size << " cell " << col
                        << "," << r << " row divisor " << rowDivisor;
                }
            }
        }
    }
}

}  // namespace

TEST(MarbleGridTest, OneColumnOrOneRowHasNoMarblesUnlessOverTheLimit) {
    struct Case {
        int32_t width, height;
        float size;
        int64_t count;
    };
    const Case cases[] = {
        {1, 640, 0.01f, 0},        // would be 100 x 64000 sub-pixel marbles, none drawing
        {320, 1, 0.01f, 0},
        {1, 1, 0.5f, 0},
        {2, 640, 0.01f, int64_t{100} * 32000},  // two columns: marbles draw
        {1, 1 << 30, 0.01f, int64_t{100} * INT32_MAX},  // over the limit: declined as before
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayOutMarbleGrid(c.width, c.height, c.size).count, c.count)
            << c.width << "x" << c.height;
    }
}
