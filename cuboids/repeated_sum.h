// The value of a running double after a float increment has been added to it a number of
// times, one rounded addition after the other, computed without walking the additions when
// every partial sum is exact; and when the values of such a walk follow one exact step.
#pragma once

#include <cstdint>
#include <cstring>

// start + step, count times in double, each sum rounded: bit for bit the result of the loop.
// When every partial sum start + j * step is a double (the usual case), this is one
// multiplication and one addition; otherwise the additions are walked.
double RepeatedSum(float start, float step, int64_t count);

// True when the walk value += step (in double, each sum rounded) from start takes the value
// start + j * *walkStep after j additions for every j from 0 to count, where j * *walkStep and
// that sum are doubles (exact, however they are computed), so that the values of a walk can be
// worked out apart from each other. Two kinds: every partial sum start + j * step is a double
// (*walkStep is step); or every value stays inside one binade (the doubles of one exponent, on
// one side of zero, away from its lower end), where each addition rounds step to the same whole
// number of the binade's units, as long as step is not an odd number of half units
// (*walkStep is that number of units). Otherwise false.
inline bool SteadyWalk(double start, float step, int64_t count, double* walkStep);

// The parts of SteadyWalk; inline, as the rasterizer asks four times a row.
namespace repeated_sum {

inline uint64_t BitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The exponent field of value (2047: infinite or not a number).
inline int32_t ExponentField(double value) { return static_cast<int32_t>((BitsOf(value) >> 52) & 0x7FF); }

// The exponent of the lowest set bit of a finite, nonzero double: value is an odd multiple of
// 2^(this).
inline int32_t LowestBitExponent(double value) {
    const uint64_t bits = BitsOf(value);
    const int32_t field = static_cast<int32_t>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (field != 0) mantissa |= uint64_t{1} << 52;
    return __builtin_ctzll(mantissa) + (field == 0 ? 1 : field) - 1075;
}

// True when start + j * step is a double for every j from 0 to count. Every such sum is a whole
// multiple of the smaller lowest set bit of start and step; a multiple of that unit below 2^53
// units is a double. The reach |start| + |step| * count (rounded, so bounded with a factor 2 to
// spare) lies below 2^(unit + 52) when its binade's exponent does.
inline bool IsExactProgression(double start, double step, int64_t count) {
    if (ExponentField(start) == 2047 || ExponentField(step) == 2047) return false;
    if (step == 0.0) return true;
    int32_t unit = LowestBitExponent(step);
    if (start != 0.0) {
        const int32_t startUnit = LowestBitExponent(start);
        unit = startUnit < unit ? startUnit : unit;
    }
    const double reach = (start < 0.0 ? -start : start) +
                         (step < 0.0 ? -step : step) * static_cast<double>(count);
    // Reach's binade exponent is its field - 1023 (below that for a subnormal or 0, field 0).
    return ExponentField(reach) - 1023 < unit + 52;
}

// The binade kind of SteadyWalk.
bool SteadyInBinade(double start, float step, int64_t count, double* walkStep);

}  // namespace repeated_sum

inline bool SteadyWalk(double start, float step, int64_t count, double* walkStep) {
    if (repeated_sum::IsExactProgression(start, step, count)) {
        *walkStep = step;
        return true;
    }
    return repeated_sum::SteadyInBinade(start, step, count, walkStep);
}
