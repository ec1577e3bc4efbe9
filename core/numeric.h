// Float-to-integer conversions and whole-exponent powers that behave the same on every
// build (native, 32-bit and 64-bit Windows) and never invoke undefined behaviour.
#pragma once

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
