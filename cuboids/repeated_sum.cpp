#include "repeated_sum.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The exponent of a power of two that divides every float of value's magnitude: its last
// mantissa bit, read from the float's exponent field (subnormals share the smallest one).
int32_t LowestBitExponent(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int32_t field = static_cast<int32_t>((bits >> 23) & 0xFF);
    return (field == 0 ? 1 : field) - 150;
}

// 2^exponent for an exponent in the range of normal doubles.
double PowerOfTwo(int32_t exponent) {
    const uint64_t bits = static_cast<uint64_t>(exponent + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// Every partial sum is a whole multiple of the smaller lowest bit of start and step; a multiple
// of that unit below 2^53 units is a double. The reach is bounded with a factor 2 to spare for
// its own rounding.
bool IsExactProgression(float start, float step, int64_t count) {
    if (!std::isfinite(start) || !std::isfinite(step)) return false;
    if (step == 0.0f) return true;
    int32_t unit = LowestBitExponent(step);
    if (start != 0.0f) unit = std::min(unit, LowestBitExponent(start));
    const double reach = std::fabs(static_cast<double>(start)) +
                         std::fabs(static_cast<double>(step)) * static_cast<double>(count);
    return reach < PowerOfTwo(unit + 52);
}

double RepeatedSum(float start, float step, int64_t count) {
    if (count <= 0) return start;
    if (IsExactProgression(start, step, count)) {
        return static_cast<double>(start) + static_cast<double>(step) * static_cast<double>(count);
    }
    double value = start;
    for (int64_t i = 0; i < count; ++i) value += step;
    return value;
}
