// Fractions that the options dialogs edit as whole percent: a slider at position p stores
// p × 0.01, and a stored fraction shows (and places its slider) as the fraction × 100 rounded.
#pragma once

#include <cstdint>

#include "core/numeric.h"

// The factor 0.01 as a single-precision constant (bits 0x3C23D70A, 0.00999999978).
constexpr float kPercentFactor = 0.01f;

// p × 0.01 rounded to float once. The product of an int32 and a float is exact in double, so
// this rounds exactly once whatever precision the compiler keeps intermediates in.
inline float PercentToFraction(int32_t position) {
    return static_cast<float>(static_cast<double>(position) * static_cast<double>(kPercentFactor));
}

// fraction × 100 rounded to the nearest whole number (the product is exact in double);
// not-a-number shows 0, values out of the int32 range saturate.
inline int32_t FractionToPercent(float fraction) {
    return RoundToInt32(static_cast<double>(fraction) * 100.0);
}
