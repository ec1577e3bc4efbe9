#include "cuboids/cell_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cuboids/cell_layout.h"
#include "cuboids/pattern_random.h"
#include "cuboids/rotation_patterns.h"

namespace {

CuboidsSettings Settings(int32_t columns, int32_t rows, int32_t direction, float duration) {
    CuboidsSettings s{};
    LoadCuboidsPreset(&s, 0);
    s.columns = columns;
    s.rows = rows;
    s.direction = direction;
    s.duration = duration;
    return s;
}

float Start(int32_t columns, int32_t rows, int32_t direction, float duration, int32_t i,
            int32_t j) {
    const CuboidsLayout layout =
        MakeCuboidsLayout(640, 480, Settings(columns, rows, direction, duration));
    return CellStartTime(layout, i, j);
}

TEST(CellStartTimeTest, LinearDirections) {
    struct Case {
        int32_t columns, rows, direction;
        float duration;
        int32_t i, j;
        float expected;
    };
    const Case cases[] = {
        // Duration 0, left to right over 4 columns: 0, 0.25, 0.5, 0.75.
        {4, 1, DirectionLeftRight, 0.0f, 0, 0, 0.0f},
        {4, 1, DirectionLeftRight, 0.0f, 0, 1, 0.25f},
        {4, 1, DirectionLeftRight, 0.0f, 0, 2, 0.5f},
        {4, 1, DirectionLeftRight, 0.0f, 0, 3, 0.75f},
        {4, 1, DirectionRightLeft, 0.0f, 0, 3, 0.0f},
        {4, 1, DirectionRightLeft, 0.0f, 0, 0, 0.75f},
        // Top to bottom over 3 rows with duration 0.4: row 2 (the top of the picture) first.
        {1, 3, DirectionTopBottom, 0.4f, 2, 0, 0.0f},
        {1, 3, DirectionTopBottom, 0.4f, 1, 0, 0.2f},
        {1, 3, DirectionTopBottom, 0.4f, 0, 0, 0.4f},
        {1, 3, DirectionBottomTop, 0.4f, 0, 0, 0.0f},
        {1, 3, DirectionBottomTop, 0.4f, 2, 0, 0.4f},
        // Duration 1: everything starts at once.
        {7, 5, DirectionLeftRight, 1.0f, 3, 6, 0.0f},
        {7, 5, DirectionTopBottom, 1.0f, 0, 2, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.expected, Start(c.columns, c.rows, c.direction, c.duration, c.i, c.j))
            << c.direction << " cell " << c.i << "," << c.j;
    }
}

// The "wave" grid of 12 x 12 cells: the centre lies on column 6, row 6.
TEST(CellStartTimeTest, OutwardAndInward) {
    const float d = 0.3f;
    const float spread = 1.0f - d;
    EXPECT_EQ(0.0f, Start(12, 12, DirectionOutward, d, 6, 6));
    EXPECT_FLOAT_EQ(spread, Start(12, 12, DirectionOutward, d, 0, 0));
    EXPECT_FLOAT_EQ(spread * std::sqrt(50.0f) / std::sqrt(72.0f),
                    Start(12, 12, DirectionOutward, d, 11, 11));
    // Only the corner cell (0, 0) lies at the full distance: every other cell starts earlier.
    for (int32_t i = 0; i < 12; ++i) {
        for (int32_t j = 0; j < 12; ++j) {
            if (i == 0 && j == 0) continue;
            EXPECT_LT(Start(12, 12, DirectionOutward, d, i, j), spread) << i << "," << j;
        }
    }
    EXPECT_FLOAT_EQ(spread, Start(12, 12, DirectionInward, d, 6, 6));
    EXPECT_EQ(0.0f, Start(12, 12, DirectionInward, d, 0, 0));
    // A single cell has no distance to spread over: it starts at once.
    EXPECT_EQ(0.0f, Start(1, 1, DirectionOutward, d, 0, 0));
    EXPECT_EQ(0.0f, Start(1, 1, DirectionInward, d, 0, 0));
}

TEST(CellStartTimeTest, DirectionsOutsideTheRangeRunLeftToRight) {
    for (int32_t direction : {0, 7, -3, 1000}) {
        for (int32_t j = 0; j < 5; ++j) {
            EXPECT_EQ(Start(5, 2, DirectionLeftRight, 0.2f, 1, j), Start(5, 2, direction, 0.2f, 1, j))
                << direction;
        }
    }
}

TEST(LocalProgressTest, WaitsTurnsAndFinishes) {
    struct Case {
        float progress, start, duration, expected;
    };
    const Case cases[] = {
        {0.2f, 0.25f, 0.5f, 0.0f},    // before the start
        {0.25f, 0.25f, 0.5f, 0.0f},   // at the start
        {0.5f, 0.25f, 0.5f, 0.5f},    // half way
        {0.75f, 0.25f, 0.5f, 1.0f},   // start + duration reached
        {1.5f, 0.25f, 0.5f, 1.0f},    // progress beyond 1
        {-0.5f, 0.0f, 0.5f, 0.0f},    // progress below 0
        {0.26f, 0.25f, 0.0f, 1.0f},   // duration 0: turned as soon as the start has passed
        {0.25f, 0.25f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.expected, LocalProgress(c.progress, c.start, c.duration))
            << c.progress << " " << c.start << " " << c.duration;
    }
}

TEST(SwingTest, SwingAndDepthOffset) {
    EXPECT_EQ(0.0f, Swing(0.0f));
    EXPECT_EQ(0.5f, Swing(0.25f));
    EXPECT_EQ(1.0f, Swing(0.5f));
    EXPECT_EQ(0.5f, Swing(0.75f));
    EXPECT_EQ(0.0f, Swing(1.0f));
    EXPECT_EQ(0.0f, DepthOffset(648.0f, 0.0f));
    EXPECT_EQ(-648.0f, DepthOffset(648.0f, 1.0f));
    EXPECT_FLOAT_EQ(-648.0f * 0.875f, DepthOffset(648.0f, 0.5f));  // 1 - (1/2)^3
}

TEST(CuboidsLayoutTest, FrameQuantities) {
    CuboidsSettings s = Settings(1, 1, DirectionLeftRight, 1.0f);
    s.zMove = 1.0f;
    const CuboidsLayout one = MakeCuboidsLayout(720, 576, s);
    EXPECT_EQ(1080, one.eyeDistance);
    EXPECT_EQ(360.0f, one.thickness);
    EXPECT_EQ(648.0f, one.zRange);
    // Half height: 288 stored rows are 576 render rows, so 12 rows are 48 render rows high.
    const CuboidsLayout half = MakeCuboidsLayout(720, 288 * 2, Settings(12, 12, 6, 0.3f));
    EXPECT_EQ(48.0, half.cellHeight);
    EXPECT_EQ(60.0, half.cellWidth);
    EXPECT_EQ(0.0f, MakeCuboidsLayout(720, 576, Settings(12, 12, 6, 0.3f)).zRange);
}

TEST(CuboidsLayoutTest, DamagedCountsAndPatterns) {
    struct Case {
        int32_t columns, rows;
        int32_t expectedColumns, expectedRows;
    };
    const Case cases[] = {{250, 12, 200, 12}, {12, 1000000, 12, 200}, {0, 5, 0, 0},
                          {5, -3, 0, 0},      {200, 200, 200, 200},  {1, 1, 1, 1}};
    for (const Case& c : cases) {
        const CuboidsLayout layout = MakeCuboidsLayout(100, 100, Settings(c.columns, c.rows, 1, 0.5f));
        EXPECT_EQ(c.expectedColumns, layout.columns) << c.columns << "x" << c.rows;
        EXPECT_EQ(c.expectedRows, layout.rows) << c.columns << "x" << c.rows;
    }
    CuboidsSettings s = Settings(4, 4, 1, 0.5f);
    s.fixedRotation = 1;
    for (int32_t pattern : {0, 3, 5}) {
        s.rotationPattern = pattern;
        EXPECT_EQ(pattern, MakeCuboidsLayout(100, 100, s).fixedPattern);
    }
    for (int32_t pattern : {-1, 6, 99}) {
        s.rotationPattern = pattern;
        EXPECT_EQ(0, MakeCuboidsLayout(100, 100, s).fixedPattern);
    }
    s.fixedRotation = 0;
    s.rotationPattern = 99;
    EXPECT_EQ(-1, MakeCuboidsLayout(100, 100, s).fixedPattern);
}

TEST(CellCornersTest, CornersCoverTheCellOffWholeNumbers) {
    const CuboidsLayout layout = MakeCuboidsLayout(1920, 1080, Settings(12, 12, 6, 0.3f));
    Vertex c[4];
    CellCorners(layout, 2, 1, -5.0f, c);
    EXPECT_FLOAT_EQ(160.01f, c[0].x);
    EXPECT_FLOAT_EQ(319.01f, c[1].x);
    EXPECT_FLOAT_EQ(180.01f, c[0].y);
    EXPECT_FLOAT_EQ(269.01f, c[2].y);
    EXPECT_EQ(c[0].x, c[2].x);
    EXPECT_EQ(c[1].y, c[0].y);
    EXPECT_EQ(c[3].x, c[1].x);
    EXPECT_EQ(c[3].y, c[2].y);
    for (const Vertex& v : c) {
        EXPECT_EQ(-5.0f, v.z);
        EXPECT_EQ(v.x, v.u);
        EXPECT_EQ(v.y, v.v);
    }
    // Cells of fractional size: no corner closer than 0.01 to a whole number, and the cells
    // tile the columns without gap or overlap.
    const CuboidsLayout odd = MakeCuboidsLayout(720, 576, Settings(21, 21, 1, 0.7f));
    int32_t nextColumn = 0;
    for (int32_t j = 0; j < 21; ++j) {
        CellCorners(odd, j, j, 0.0f, c);
        for (const Vertex& v : c) {
            EXPECT_GE(v.x - std::trunc(v.x), 0.0099f);
            EXPECT_GE(v.y - std::trunc(v.y), 0.0099f);
        }
        EXPECT_EQ(nextColumn, static_cast<int32_t>(c[0].x));
        nextColumn = static_cast<int32_t>(c[1].x) + 1;
    }
    EXPECT_EQ(720, nextColumn);
}

// A cell one pixel wide or narrower becomes a sliver inside the pixel column where it starts;
// likewise for rows.
TEST(CellCornersTest, CellsOfOnePixelOrLessBecomeSlivers) {
    struct Case {
        int32_t width, height, columns, rows, i, j;
        float xa, xb, ya, yb;
    };
    const Case cases[] = {
        {100, 100, 200, 10, 0, 0, 0.01f, 0.99f, 0.01f, 9.01f},   // half a pixel wide
        {100, 100, 200, 10, 0, 3, 1.01f, 1.99f, 0.01f, 9.01f},   // column 3 starts at 1.5
        {100, 100, 100, 100, 7, 9, 9.01f, 9.99f, 7.01f, 7.99f},  // exactly one pixel
        {50, 30, 10, 60, 59, 4, 20.01f, 24.01f, 29.01f, 29.99f}, // half a row high
    };
    for (const Case& c : cases) {
        const CuboidsLayout layout =
            MakeCuboidsLayout(c.width, c.height, Settings(c.columns, c.rows, 1, 0.5f));
        Vertex v[4];
        CellCorners(layout, c.i, c.j, 0.0f, v);
        EXPECT_FLOAT_EQ(c.xa, v[0].x) << c.columns << "x" << c.rows;
        EXPECT_FLOAT_EQ(c.xb, v[1].x) << c.columns << "x" << c.rows;
        EXPECT_FLOAT_EQ(c.ya, v[0].y) << c.columns << "x" << c.rows;
        EXPECT_FLOAT_EQ(c.yb, v[2].y) << c.columns << "x" << c.rows;
    }
}

TEST(PatternRandomTest, FirstDrawsAndPatterns) {
    PatternRandom random;
    SeedPatternRandom(&random, 0);
    const int32_t draws[] = {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612};
    const int32_t patterns[] = {0, 1, 3, 0, 1, 1, 1, 4, 1, 4};
    for (int i = 0; i < 10; ++i) {
        const int32_t draw = DrawPatternRandom(&random);
        EXPECT_EQ(draws[i], draw) << i;
        EXPECT_EQ(patterns[i], PatternFromDraw(draw)) << i;
    }
    EXPECT_EQ(4, PatternFromDraw(32767));
    EXPECT_EQ(0, PatternFromDraw(0));
    // The factor is the float nearest to 5 / 32767.
    const float factor = 0.00015259254723787308f;
    uint32_t bits;
    std::memcpy(&bits, &factor, sizeof bits);
    EXPECT_EQ(0x39200140u, bits);
}

TEST(RotationPatternsTest, EveryPatternEndsTurnedOver) {
    // A turn shows the back face when the box's normal ends reversed: an odd number of half
    // turns about X and Y together.
    for (const RotationPattern& p : kRotationPatterns) {
        EXPECT_EQ(0, p.x % 180);
        EXPECT_EQ(0, p.y % 180);
        EXPECT_EQ(0, p.z % 180);
        EXPECT_EQ(1, std::abs((p.x / 180 + p.y / 180) % 2)) << p.x << " " << p.y;
    }
}

}  // namespace
