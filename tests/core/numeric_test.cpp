/*
 * Checks the numeric helpers at the places where plain C++ arithmetic is undefined, inexact or
 * slow: conversion to int32, whole powers, sine and cosine, stepping between neighbouring doubles,
 * and the exact bound of a rounded square root. Expected values are either exact in binary or come
 * from the C library as a second opinion. The root bound is checked twice, against a slow search
 * with nextafter and against its own definition. One test changes the processor's rounding mode
 * and has to put it back.
 */
#include "core/numeric.h"
#include "core/fpu_state.h"
#include "core/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(TruncToInt32Test, TruncatesTowardZeroAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int32_t out;
    };
    // Values outside int32 clamp to the nearer end and not-a-number gives 0, where a plain cast
    // would be undefined. -2147483648.0 is itself in range and must come through unchanged.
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
    // The results are exact in binary, such as 0.25^5 = 1/1024, so they can be compared for
    // equality. Exponent 0 gives 1 even for not-a-number, and INT32_MIN is listed because its
    // negation does not fit in int32.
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
    // Doubles just below 1 are about 1.1e-16 apart, so this allows an error of roughly nine steps.
    EXPECT_LT(worst, 1e-15);
    // The float product lies slightly above pi/2, so its cosine is a small negative number. Code
    // that snapped the angle to a quarter turn would return 0 and miss the tolerance.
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

TEST(NextDoubleTest, StepsOneBitPatternLikeNextafter) {
    // The list includes the smallest normal and the smallest subnormal double. Below 1.0 the
    // spacing halves, so a step down is not the same size as a step up.
    const double values[] = {1.0, 0x1p-1022, 0x1p-1074, 3.5e300, 121.0, 4611686014132420609.0};
    for (double v : values) {
        EXPECT_EQ(NextDoubleUp(v), std::nextafter(v, HUGE_VAL)) << v;
        EXPECT_EQ(NextDoubleDown(v), std::nextafter(v, 0.0)) << v;
    }
    EXPECT_EQ(NextDoubleDown(0x1p-1074), 0.0);
    EXPECT_EQ(NextDoubleUp(std::numeric_limits<double>::max()), HUGE_VAL);
}

// The root bound against the plain reading: the smallest double whose root reaches reach,
// walked to with the C library's nextafter from reach * reach.
double RootBoundByNextafter(double reach) {
    // The rounded square may lie on either side of the bound, so the search first climbs, then
    // descends. For reach 11 the double just below 121 still has a root that rounds to 11, so the
    // bound is less than 121. reach must be above 0, or the loops would not end.
    double limit = reach * reach;
    while (!(std::sqrt(limit) >= reach)) limit = std::nextafter(limit, HUGE_VAL);
    while (std::sqrt(std::nextafter(limit, 0.0)) >= reach) limit = std::nextafter(limit, 0.0);
    return limit;
}

TEST(SmallestDoubleWithRootAtLeastTest, IsTheExactBoundForSmallAndLargeWholeNumbers) {
    // The squares of 94906265 and 94906266 lie on either side of 2^53, beyond which a double no
    // longer holds every whole number.
    std::vector<double> reaches = {1, 2, 3, 11, 94906265, 94906266, 94906267, 2147483647,
                                   2147483648.0};
    for (uint64_t r = 3; r < (uint64_t{1} << 31); r = r * 7 + 1) reaches.push_back(double(r));
    for (double reach : reaches) {
        const double limit = SmallestDoubleWithRootAtLeast(reach);
        EXPECT_EQ(limit, RootBoundByNextafter(reach)) << reach;
        EXPECT_GE(std::sqrt(limit), reach) << reach;
        // Together with the line before, this is the definition itself: the limit qualifies and
        // its lower neighbour does not.
        EXPECT_LT(std::sqrt(NextDoubleDown(limit)), reach) << reach;
    }
}

TEST(SmallestDoubleWithRootAtLeastTest, EndsInEveryRoundingModeAndForOddArguments) {
    // Directed rounding moves the bound by a step or two; the search still ends near reach^2.
    const uint32_t saved = ReadMxcsr();
    for (uint32_t mode : {0x3F80u, 0x5F80u, 0x7F80u, 0x9FC0u}) {
        WriteMxcsr(mode);
        const double limit = SmallestDoubleWithRootAtLeast(94906267.0);
        // Restored before the check, so that the comparison and later tests run in the usual mode.
        WriteMxcsr(saved);
        EXPECT_NEAR(limit, 94906267.0 * 94906267.0, 1e4) << std::hex << mode;
    }
    EXPECT_EQ(SmallestDoubleWithRootAtLeast(0.0), 0.0);
    EXPECT_TRUE(std::isnan(SmallestDoubleWithRootAtLeast(std::nan(""))));
    EXPECT_EQ(SmallestDoubleWithRootAtLeast(HUGE_VAL), HUGE_VAL);
}
