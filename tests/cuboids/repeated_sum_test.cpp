#include "cuboids/repeated_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

double Walk(float start, float step, int64_t count) {
    double value = start;
    for (int64_t i = 0; i < count; ++i) value += step;
    return value;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RepeatedSumTest, MatchesTheWalkBitForBit) {
    struct Case {
        float start, step;
        int64_t count;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {10.5f, 0.53f, 1000},         // exact: partial sums stay on a common grid
        {1.0f, 6.0e-11f, 5000},       // inexact: the step is far below the start's last bit
        {20000.0f, 1.0e-7f, 3000},    // inexact
        {-3.25f, 0.1f, 65536},        // crosses zero
        {0.0f, 1.0e-30f, 100},        // tiny step from zero
        {-0.0f, 0.0f, 10},            // signed zeros
        {5.0f, -0.0f, 10},
        {1.0e30f, 1.0e-30f, 10},
        {inf, 1.0f, 3},
        {inf, -inf, 3},
        {nan, 1.0f, 3},
        {7.0f, 0.25f, 0},
        {1.0e-40f, 1.0e-45f, 1000},   // subnormal start and step
        {3.0e-39f, -7.0e-45f, 5000},  // crosses into the subnormals
        {1.0f, 1.0e-42f, 100},        // subnormal step on a normal start
        {3.0e38f, 3.0e38f, 3},        // largest exponents
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameBits(RepeatedSum(c.start, c.step, c.count), Walk(c.start, c.step, c.count)) ||
                    (std::isnan(Walk(c.start, c.step, c.count)) &&
                     std::isnan(RepeatedSum(c.start, c.step, c.count))))
            << c.start << " + " << c.step << " x " << c.count;
    }
}

TEST(RepeatedSumTest, RandomProgressionsMatchTheWalk) {
    std::mt19937 random(99u);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-40, 20);
    std::uniform_int_distribution<int64_t> count(0, 4000);
    int inexact = 0;
    for (int n = 0; n < 20000; ++n) {
        const float start = std::ldexp(mantissa(random), exponent(random));
        const float step = std::ldexp(mantissa(random), exponent(random));
        const int64_t steps = count(random);
        const double walked = Walk(start, step, steps);
        ASSERT_TRUE(SameBits(RepeatedSum(start, step, steps), walked))
            << start << " + " << step << " x " << steps;
        if (!SameBits(walked, static_cast<double>(start) + static_cast<double>(step) * steps)) {
            ++inexact;
        }
    }
    // The table must contain progressions where one multiplication would be wrong.
    EXPECT_GT(inexact, 100);
}

// What a steady walk promises: every value of the walk, not only the last, is start + j * step
// for the step SteadyWalk gives, computed with one multiplication and one addition, so the
// values can be worked out apart from each other (as the rasterizer's lanes do). The walks lean
// toward the edges of the promise: steps far below the start's last bit (which the additions
// round to whole units of its binade), steps of a tie of half units, starts and steps of few
// bits, walks that cross zero or a power of two, double starts.
TEST(RepeatedSumTest, SteadyWalksGiveEveryValueDirectly) {
    std::mt19937 random(4242u);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-30, 16);
    std::uniform_int_distribution<int> bits(1, 24);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int64_t> count(1, 3000);
    int onGrid = 0, rounded = 0, unsteady = 0;
    for (int n = 0; n < 6000; ++n) {
        double start = std::ldexp(mantissa(random), exponent(random));
        float step = std::ldexp(mantissa(random), exponent(random));
        int64_t steps = count(random);
        switch (kind(random)) {
            case 0: {  // few mantissa bits: sums stay on a coarse grid for long
                const float grid = std::ldexp(1.0f, -bits(random));
                start = std::round(start / grid) * grid;
                step = std::round(step / grid) * grid;
                break;
            }
            case 1:  // a step of far fewer units than the start's binade holds
                step = static_cast<float>(start * std::ldexp(mantissa(random), -bits(random) - 20));
                break;
            case 2: {  // a step of an odd number of half units of the start's binade
                int e = 0;
                std::frexp(start, &e);
                step = static_cast<float>(std::ldexp(2 * bits(random) + 1, e - 54));
                break;
            }
            case 3:  // a double start: the sum of a float walk
                start += std::ldexp(mantissa(random), exponent(random) - 30);
                break;
            case 4: {  // R + 0.3 units a step, toward or away from a power of two a whole
                       // number of steps of R units away (a walk may end right at it)
                const int e = exponent(random);
                const double unit = std::ldexp(1.0, e - 52);
                const int whole = bits(random) % 3 + 1, away = bits(random);
                const bool above = bits(random) % 2 == 0, toward = bits(random) % 2 == 0;
                start = above ? std::ldexp(1.0, e) + whole * away * unit
                              : std::ldexp(1.0, e + 1) - whole * away * unit;
                step = static_cast<float>((whole + 0.3) * unit * (above == toward ? -1 : 1));
                if (bits(random) % 2 == 0) steps = away;
                if (mantissa(random) < 0.0f) {
                    start = -start;
                    step = -step;
                }
                break;
            }
            default:
                break;
        }
        double walked = start;
        bool direct = true;
        double walkStep = 0.0;
        const bool steady = SteadyWalk(start, step, steps, &walkStep);
        for (int64_t j = 0; j <= steps && steady; ++j) {
            direct = direct && (j == 0 || SameBits(walked, start + walkStep * static_cast<double>(j)));
            walked += step;
        }
        if (steady) {
            ASSERT_TRUE(direct) << start << " + " << step << " x " << steps;
            ++(walkStep == step ? onGrid : rounded);
        } else {
            ++unsteady;
        }
    }
    // Every kind must be common for the test to say anything.
    EXPECT_GT(onGrid, 1000);
    EXPECT_GT(rounded, 500);
    EXPECT_GT(unsteady, 200);
}

}  // namespace
