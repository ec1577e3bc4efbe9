#include "cuboids/float_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// The additions one by one, as the rasterizer steps its edges down the rows.
float Walk(float value, float step, int64_t count) {
    for (int64_t i = 0; i < count; ++i) value += step;
    return value;
}

::testing::AssertionResult SameAsWalk(float value, float step, int64_t count) {
    const float walked = Walk(value, step, count);
    const float summed = RepeatedFloatSum(value, step, count);
    if (std::memcmp(&walked, &summed, sizeof walked) == 0 ||
        (std::isnan(walked) && std::isnan(summed))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hexfloat << value << " + " << step << " x "
                                         << count << ": " << summed << " instead of " << walked;
}

// A float of magnitude 2^exponent times 1..2 with random significand bits and sign.
float RandomFloat(std::mt19937& random, int exponent) {
    const float significand = std::uniform_real_distribution<float>(1.0f, 2.0f)(random);
    return (random() & 1) ? -std::ldexp(significand, exponent) : std::ldexp(significand, exponent);
}

TEST(RepeatedFloatSumTest, EdgesOfBinadesTiesAndSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float max = std::numeric_limits<float>::max();
    const float unit = std::ldexp(1.0f, -23);  // last bit of the floats from 1 to 2
    const struct {
        float value, step;
        int64_t count;
    } cases[] = {
        {1.0f, 1.0e-9f, 70000},               // below half a unit: 1 stays
        {1.0f, -1.0e-8f, 70000},              // a quarter unit below 1 rounds back to 1
        {1.0f, -0.4f * unit, 70000},          // ... but more than a quarter does not
        {1.0f, 0.5f * unit, 1000},            // ties from an even significand
        {1.0f + unit, 0.5f * unit, 1000},     // ... and from an odd one
        {1.0f, 1.5f * unit, 5000},            // ties adding 1 or 2 units
        {1.0f, -1.5f * unit, 5000},
        {1.9999f, 2.5f * unit, 70000},        // ties across binades
        {1.5f, 0.001f, 65536},                // up through several binades
        {1000.0f, -0.0371f, 65536},           // down through zero and up the other side
        {-3.0f, 0.0001f, 60000},
        {0.0f, 1.0e-3f, 5000},                // from zero
        {-0.0f, 0.0f, 10},                    // signed zeros
        {0.0f, -0.0f, 10},
        {5.0f, -0.0f, 100},
        {1.0e-40f, 1.0e-45f, 3000},           // subnormals
        {3.0e-39f, -7.0e-45f, 3000},
        {1.0f, 1.0e-42f, 100},
        {max, max * 0.25f, 10},               // to infinity
        {-max * 0.5f, -max * 0.0625f, 100},
        {max * 0.99f, 1.0e31f, 1000},
        {inf, 1.0f, 5},
        {inf, -inf, 5},
        {nan, 1.0f, 5},
        {1.0f, nan, 5},
        {1.0f, inf, 5},
        {7.0f, 0.25f, 0},
        {7.0f, 0.25f, -3},
    };
    for (const auto& c : cases) EXPECT_TRUE(SameAsWalk(c.value, c.step, c.count));
}

TEST(RepeatedFloatSumTest, RandomWalksMatchTheAdditions) {
    std::mt19937 random(31u);
    std::uniform_int_distribution<int> exponent(-30, 30), ratio(-40, 4), kind(0, 3);
    std::uniform_int_distribution<int64_t> count(0, 70000);
    for (int n = 0; n < 15000; ++n) {
        const float value = RandomFloat(random, exponent(random));
        int valueExponent;
        std::frexp(value, &valueExponent);
        float step = RandomFloat(random, valueExponent + ratio(random));
        switch (kind(random)) {
            case 0: {  // a whole or half number of units of the value's binade
                const float units = static_cast<float>(random() % 64) + 0.5f * (random() & 1);
                step = std::copysign(units * std::ldexp(1.0f, valueExponent - 24), step);
                break;
            }
            case 1:  // from the value to its negative: through zero
                step = -2.0f * value / static_cast<float>(1 + random() % 5000);
                break;
            default:
                break;
        }
        ASSERT_TRUE(SameAsWalk(value, step, count(random))) << "walk " << n;
    }
}

}  // namespace
