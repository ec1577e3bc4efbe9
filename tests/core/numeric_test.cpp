#include "core/numeric.h"
#include "core/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TruncToInt32Test, TruncatesTowardZeroAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int32_t out;
    };
    const Case cases[] = {
        {2.99, 2},           {-2.99, -2},        {-0.5, 0},
        {2147483646.7, 2147483646}, {3e9, INT32_MAX}, {-3e9, INT32_MIN},
        {inf, INT32_MAX},    {-inf, INT32_MIN},  {std::nan(""), 0},
        {-2147483648.0, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.in), c.out) << c.in;
}

TEST(PowIntTest, MatchesExactPowersAndEdgeRules) {
    struct Case {
        double base;
        int32_t exponent;
        double out;
    };
    const Case cases[] = {
        {0.5, 1, 0.5},  {0.5, 3, 0.125}, {-2.0, 3, -8.0}, {3.0, 0, 1.0},
        {2.0, -2, 0.25}, {0.0, 0, 1.0},  {std::nan(""), 0, 1.0}, {1.0, INT32_MIN, 1.0},
        {0.25, 5, 0.0009765625},
    };
    for (const Case& c : cases) EXPECT_EQ(PowInt(c.base, c.exponent), c.out);
    EXPECT_TRUE(std::isinf(PowInt(0.0, -1)));
    EXPECT_EQ(PowInt(0.9, INT32_MAX), 0.0);  // finishes in 31 squarings
}

TEST(SinCosTest, AgreesWithTheLibraryOverTheUsedRange) {
    double worst = 0.0;
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 0.0173;  // about -3460 .. 3460 radians
        const SineCosine sc = SinCos(x);
        worst = std::max(worst, std::fabs(sc.sine - std::sin(x)));
        worst = std::max(worst, std::fabs(sc.cosine - std::cos(x)));
    }
    EXPECT_LT(worst, 1e-15);
    const float quarter = 90.0f * 0.017453292f;
    EXPECT_NEAR(SinCos(quarter).cosine, -4.371139e-8, 1e-14);
}

TEST(SinCosTest, NonFiniteGivesNaNAndHugeStaysInRange) {
    EXPECT_TRUE(std::isnan(SinCos(std::nan("")).sine));
    EXPECT_TRUE(std::isnan(SinCos(std::numeric_limits<double>::infinity()).cosine));
    for (double x : {3.7e7, -3.7e7, 1e15, 1e300}) {
        const SineCosine sc = SinCos(x);
        EXPECT_LE(std::fabs(sc.sine), 1.0);
        EXPECT_LE(std::fabs(sc.cosine), 1.0);
    }
    EXPECT_NEAR(SinCos(3.7e7).sine, std::sin(3.7e7), 1e-8);
}
