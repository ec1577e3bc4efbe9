/*
 * Checks that a double depth limit can be replaced by a float bound, then that rows of entries are
 * counted correctly against such a limit. Both tests take the expected answer from plain
 * comparisons with the double, so they share no code with the functions under test. The generators
 * have fixed seeds, so with the same standard library a failing case comes up again at the same n.
 */
#include "cuboids/depth_cull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Entries compared with the float bound as they compare with the double limit itself.
TEST(DepthCullTest, FloatBoundOrdersEveryEntryAsTheLimitDoes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float max = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float entries[] = {0.0f,  -0.0f, tiny,   -tiny, 1.0f,        std::nextafter(1.0f, 2.0f),
                             -1.0f, 0.01f, 9999.0f, max,  -max,        inf,
                             -inf,  nan,   1e-40f,  3.5f, std::nextafter(3.5f, 0.0f)};
    const double limits[] = {0.0,
                             -0.0,
                             1.0,
                             1.0 + 1e-12,  // between 1 and the next float
                             1.0 - 1e-12,
                             -1.0 - 1e-12,
                             -1e-300,      // below zero, above every negative float
                             1e-300,
                             3.5 - 1e-9,
                             0.01,
                             static_cast<double>(max) * (1.0 + 1e-9),  // beyond every float
                             -static_cast<double>(max) * (1.0 + 1e-9),
                             1e300,
                             -1e300,
                             HUGE_VAL,
                             -HUGE_VAL,
                             std::nan("")};
    for (double limit : limits) {
        // Rounding to the nearest float would not do: -1e-300 becomes -0, and 0 <= -0 holds
        // although 0 <= -1e-300 does not. For the NaN limit the bound must refuse even -infinity.
        const float bound = FloatAtOrBelow(limit);
        for (float entry : entries) {
            EXPECT_EQ(entry <= limit, entry <= bound) << entry << " against " << limit;
        }
    }
    std::mt19937 random(12u);
    std::uniform_real_distribution<double> near(-2.0, 2.0);
    for (int n = 0; n < 200000; ++n) {
        // The magnitude stays at or below 2^30, so the cast to float below cannot overflow.
        const double limit = std::ldexp(near(random), static_cast<int>(random() % 60) - 30);
        const float bound = FloatAtOrBelow(limit);
        const float entry = static_cast<float>(limit);
        // The nearest float and its two neighbours include floats on both sides of the limit,
        // where a bound one step off would show.
        for (float e : {entry, std::nextafter(entry, inf), std::nextafter(entry, -inf)}) {
            ASSERT_EQ(e <= limit, e <= bound) << e << " against " << limit;
        }
    }
}

// Closed rows counted forward and backward over entries of rows one to seven wide, with
// entries just at, just beyond and far from the limit and entries that are not numbers at
// every place.
TEST(DepthCullTest, ClosedRowsStopAtTheFirstRowWithAnEntryBeyondTheLimit) {
    std::mt19937 random(77u);
    for (int n = 0; n < 20000; ++n) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 7);
        const int32_t rows = 1 + static_cast<int32_t>(random() % 60);
        const double limit = std::uniform_real_distribution<double>(-3.0, 3.0)(random);
        const float at = static_cast<float>(limit);
        std::vector<float> entries(static_cast<size_t>(width) * rows);
        for (float& e : entries) e = static_cast<float>(limit - 1.0);
        // An index equal to the size means no open entry, so both counts must reach rows.
        const int32_t open = static_cast<int32_t>(random() % (entries.size() + 1));
        for (size_t i = 0; i < entries.size(); ++i) {
            // The largest float not above the limit: for 0.1 the cast gives about 0.1000000015, so
            // the next float down is taken.
            if (random() % 3 == 0) entries[i] = at <= limit ? at : std::nextafter(at, -HUGE_VALF);
        }
        if (open < static_cast<int32_t>(entries.size())) {
            const float beyond[] = {at > limit ? at : std::nextafter(at, HUGE_VALF), 1e30f,
                                    std::numeric_limits<float>::quiet_NaN()};
            // Written after the loop above so that it is not overwritten. NaN opens a row because
            // NaN <= limit is false; a test for entry > limit would miss it.
            entries[open] = beyond[random() % 3];
        }
        int64_t expected = 0;
        while (expected < rows) {
            bool closed = true;
            for (int32_t x = 0; x < width; ++x) {
                closed = closed && entries[static_cast<size_t>(expected) * width + x] <= limit;
            }
            if (!closed) break;
            ++expected;
        }
        // With width 3, 4 rows and open 7, row 2 is open: 2 rows are closed from the front, 1 from
        // the back.
        int64_t expectedBefore = 0;
        while (expectedBefore < rows) {
            bool closed = true;
            for (int32_t x = 0; x < width; ++x) {
                closed = closed && entries[static_cast<size_t>(rows - 1 - expectedBefore) * width + x] <= limit;
            }
            if (!closed) break;
            ++expectedBefore;
        }
        // The first row held is numbered 5, not 0, so row numbers must be taken relative to it; 4
        // rows are numbers 5 to 8.
        const DepthRows depth{entries.data(), width, 5};
        ASSERT_EQ(ClosedRowsFrom(depth, 5, rows, limit), expected) << "case " << n;
        ASSERT_EQ(ClosedRowsUpTo(depth, 5 + rows - 1, rows, limit), expectedBefore) << "case " << n;
    }
}

}  // namespace
