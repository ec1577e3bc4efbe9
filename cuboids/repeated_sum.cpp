#include "repeated_sum.h"

#include <cmath>

namespace {

// A power of two that divides every float of value's magnitude (its last mantissa bit, or
// less for subnormals).
double LowestBit(float value) {
    int exponent = 0;
    std::frexp(value, &exponent);
    return std::ldexp(1.0, exponent - 24);
}

// True when start + j * step is a double for every j from 0 to count. Every such sum is a whole
// multiple of the smaller lowest bit of start and step; a multiple of that unit below 2^53
// units is a double. The reach is bounded with a factor 2 to spare for its own rounding.
bool IsExactProgression(float start, float step, int64_t count) {
    if (!std::isfinite(start) || !std::isfinite(step)) return false;
    if (step == 0.0f) return true;
    double unit = LowestBit(step);
    if (start != 0.0f) unit = std::fmin(unit, LowestBit(start));
    const double reach = std::fabs(static_cast<double>(start)) +
                         std::fabs(static_cast<double>(step)) * static_cast<double>(count);
    return reach < std::ldexp(unit, 52);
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
