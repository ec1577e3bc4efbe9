// Float-to-integer conversions and whole-exponent powers that behave the same on every
// build (native, 32-bit and 64-bit Windows) and never invoke undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>

// Truncates toward zero like a C cast, but saturates: not-a-number gives 0, values beyond the
// int32 range give INT32_MIN or INT32_MAX.
inline int32_t TruncToInt32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// base raised to a whole exponent by square-and-multiply, in double precision. Used instead of
// the C library's pow so that every build computes the same bits; pow(x, 0) is 1 for any x.
inline double PowInt(double base, int32_t exponent) {
    int64_t n = exponent;
    const bool invert = n < 0;
    if (invert) n = -n;
    double result = 1.0;
    double square = base;
    while (n != 0) {
        if (n & 1) result *= square;
        n >>= 1;
        if (n != 0) square *= square;
    }
    return invert ? 1.0 / result : result;
}

// Rounds to the nearest whole number, halves away from zero, saturating like TruncToInt32
// (not-a-number gives 0). Exact for every double: the fraction value - trunc(value) is
// computed without rounding.
inline int32_t RoundToInt32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    const int32_t whole = static_cast<int32_t>(value);
    const double rest = value - static_cast<double>(whole);
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return whole;
}

// The neighbours of a positive finite double, found from its bit pattern (the next pattern up
// or down) rather than the C runtime's nextafter, whose result and speed may depend on the
// floating-point state a host left behind. NextDoubleDown(smallest subnormal) is 0.
inline double NextDoubleUp(double value) {
    uint64_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    ++bits;
    __builtin_memcpy(&value, &bits, sizeof bits);
    return value;
}
inline double NextDoubleDown(double value) {
    uint64_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    --bits;
    __builtin_memcpy(&value, &bits, sizeof bits);
    return value;
}

// The smallest double whose square root is at least reach (a whole number from 1 to 2^31):
// every double below it has a root under reach. reach * reach is within a few steps of it when
// the square root is correctly rounded; the search takes at most kRootSearchSteps steps each
// way, so that it ends whatever the rounding, and then returns the best bound it has reached.
constexpr int32_t kRootSearchSteps = 64;
inline double SmallestDoubleWithRootAtLeast(double reach) {
    double limit = reach * reach;
    for (int32_t step = 0; step < kRootSearchSteps && !(std::sqrt(limit) >= reach); ++step) {
        limit = NextDoubleUp(limit);
    }
    for (int32_t step = 0; step < kRootSearchSteps; ++step) {
        const double below = NextDoubleDown(limit);
        if (!(std::sqrt(below) >= reach)) break;
        limit = below;
    }
    return limit;
}
