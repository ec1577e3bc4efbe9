#include "repeated_sum.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

uint64_t BitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The exponent of the lowest set bit of a finite, nonzero double: value is an odd multiple of
// 2^(this).
int32_t LowestBitExponent(double value) {
    const uint64_t bits = BitsOf(value);
    const int32_t field = static_cast<int32_t>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (field != 0) mantissa |= uint64_t{1} << 52;
    return __builtin_ctzll(mantissa) + (field == 0 ? 1 : field) - 1075;
}

// The exponent of a finite, nonzero double's binade: 2^(this) <= |value| < 2^(this + 1), for
// normal values; below the normal range, the exponent of the smallest normal binade.
int32_t BinadeExponent(double value) {
    const int32_t field = static_cast<int32_t>((BitsOf(value) >> 52) & 0x7FF);
    return (field == 0 ? 1 : field) - 1023;
}

// 2^exponent for an exponent in the range of normal doubles.
double PowerOfTwo(int32_t exponent) {
    const uint64_t bits = static_cast<uint64_t>(exponent + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// True when start + j * step is a double for every j from 0 to count. Every such sum is a whole
// multiple of the smaller lowest set bit of start and step; a multiple of that unit below 2^53
// units is a double. The reach is bounded with a factor 2 to spare for its own rounding.
bool IsExactProgression(double start, double step, int64_t count) {
    if (!std::isfinite(start) || !std::isfinite(step)) return false;
    if (step == 0.0) return true;
    int32_t unit = LowestBitExponent(step);
    if (start != 0.0) unit = std::min(unit, LowestBitExponent(start));
    if (unit + 52 > 1023) return true;  // every finite reach lies below 2^(unit + 52)
    const double reach = std::fabs(start) + std::fabs(step) * static_cast<double>(count);
    return reach < PowerOfTwo(unit + 52);
}

// The values start + j * R * u, j from 0 to count, of the binade of start, its unit u and the
// whole number R nearest to step / u: inside the binade, each rounded addition of step to a
// multiple of u gives the multiple of u nearest to the exact sum, which is R units on (step /
// u is not a tie), and the next value lies inside the binade too, as long as none comes to its
// lower end (below which the units halve) or beyond its upper end.
bool SteadyInBinade(double start, float step, int64_t count, double* walkStep) {
    if (start == 0.0 || count < 0) return false;
    const int32_t exponent = BinadeExponent(start);
    if (exponent - 52 < -1022 || exponent > 1022) return false;
    const double unit = PowerOfTwo(exponent - 52);
    const double units = static_cast<double>(step) / unit;  // exact: a power of two apart
    if (!(std::fabs(units) < 4503599627370496.0)) return false;
    const double whole = static_cast<double>(static_cast<int64_t>(units));
    const double rest = units - whole;  // exact, like the truncation
    if (rest == 0.5 || rest == -0.5) return false;
    const double nearest = rest > 0.5 ? whole + 1.0 : (rest < -0.5 ? whole - 1.0 : whole);
    const double reach = nearest * static_cast<double>(count);  // whole units to the last value
    if (!(std::fabs(reach) < 9007199254740992.0)) return false;
    const double last = start + reach * unit;  // exact while inside the binade
    const double low = PowerOfTwo(exponent), high = PowerOfTwo(exponent + 1);
    if ((last > 0.0) != (start > 0.0)) return false;
    const double a = std::fabs(start), b = std::fabs(last);
    if ((a < b ? a : b) <= low || (a < b ? b : a) >= high) return false;
    *walkStep = nearest * unit;
    return true;
}

}  // namespace

double RepeatedSum(float start, float step, int64_t count) {
    if (count <= 0) return start;
    if (IsExactProgression(start, step, count)) {
        return static_cast<double>(start) + static_cast<double>(step) * static_cast<double>(count);
    }
    double value = start;
    for (int64_t i = 0; i < count; ++i) value += step;
    return value;
}

bool SteadyWalk(double start, float step, int64_t count, double* walkStep) {
    if (!std::isfinite(start) || !std::isfinite(step)) return false;
    if (IsExactProgression(start, step, count)) {
        *walkStep = step;
        return true;
    }
    return SteadyInBinade(start, step, count, walkStep);
}
