#include "repeated_sum.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace repeated_sum {

namespace {

// The exponent of a finite, nonzero double's binade: 2^(this) <= |value| < 2^(this + 1), for
// normal values; below the normal range, the exponent of the smallest normal binade.
int32_t BinadeExponent(double value) {
    const int32_t field = ExponentField(value);
    return (field == 0 ? 1 : field) - 1023;
}

// 2^exponent for an exponent in the range of normal doubles.
double PowerOfTwo(int32_t exponent) {
    const uint64_t bits = static_cast<uint64_t>(exponent + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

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

}  // namespace repeated_sum

double RepeatedSum(float start, float step, int64_t count) {
    if (count <= 0) return start;
    if (repeated_sum::IsExactProgression(start, step, count)) {
        return static_cast<double>(start) + static_cast<double>(step) * static_cast<double>(count);
    }
    double value = start;
    for (int64_t i = 0; i < count; ++i) value += step;
    return value;
}
