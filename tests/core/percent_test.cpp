/*
 * Checks the conversion between a whole percentage and the single-precision fraction stored for
 * it, down to the last bit. Going one way multiplies by kPercentFactor in float; going back rounds
 * with halves away from zero, which absorbs the small error of the product. That pairing is what
 * lets a position survive the round trip.
 */
#include "core/percent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Comparing bit patterns tells apart neighbouring floats that print alike. memcpy reads the bits
// without breaking the aliasing rules.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TEST(RoundToInt32Test, RoundsHalvesAwayFromZeroAndSaturates) {
    struct Case {
        double value;
        int32_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and truncating would wrongly
    // turn it into 1. -2147483647.6 rounds to INT32_MIN, which still fits, while 3e9 has to clamp.
    const Case cases[] = {
        {0.0, 0},          {0.49999999999999994, 0}, {0.5, 1},   {1.4999999, 1},
        {2.5, 3},          {-0.5, -1},               {-2.5, -3}, {-2.4999, -2},
        {69.99999880790710, 70}, {nan, 0},          {inf, INT32_MAX}, {-inf, INT32_MIN},
        {2147483646.5, 2147483647}, {3e9, INT32_MAX}, {-2147483647.6, INT32_MIN}, {-3e9, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value;
}

TEST(PercentTest, PositionsStoreTheSinglePrecisionProduct) {
    EXPECT_EQ(Bits(kPercentFactor), 0x3C23D70Au);
    struct Case {
        int32_t position;
        uint32_t bits;
    };
    // The factor is slightly below 0.01, so 30 times it is about 0.2999999933, which is nearer to
    // the float under 0.3f than to 0.3f itself.
    const Case cases[] = {
        {0, 0x00000000u},  {1, 0x3C23D70Au},  {50, 0x3F000000u}, {70, 0x3F333333u},
        {100, 0x3F800000u}, {1000, 0x41200000u}, {-360, 0xC0666666u},
        // One rounding of the exact product: one bit below the nearest floats 0.3f and 0.2f.
        {30, 0x3E999999u}, {20, 0x3E4CCCCCu},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(PercentToFraction(c.position)), c.bits) << c.position;
}

TEST(PercentTest, EveryPositionReadsBackAsItself) {
    // A slider placed from a stored fraction must land where the fraction came from.
    for (int32_t position = -360; position <= 1000; ++position)
        EXPECT_EQ(FractionToPercent(PercentToFraction(position)), position);
}

TEST(PercentTest, DamagedFractionsShowSafeNumbers) {
    EXPECT_EQ(FractionToPercent(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FractionToPercent(std::numeric_limits<float>::infinity()), INT32_MAX);
    EXPECT_EQ(FractionToPercent(-std::numeric_limits<float>::infinity()), INT32_MIN);
    EXPECT_EQ(FractionToPercent(0.125f), 13);  // exactly 12.5: halves round away from zero
    // The float 0.65f is slightly below 0.65, so truncation could show 64; rounding gives 65.
    EXPECT_EQ(FractionToPercent(0.65f), 65);
    EXPECT_EQ(FractionToPercent(0.03f), 3);
}
