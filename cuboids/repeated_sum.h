// The value of a running double after a float increment has been added to it a number of
// times, one rounded addition after the other, computed without walking the additions when
// every partial sum is exact.
#pragma once

#include <cstdint>

// start + step, count times in double, each sum rounded: bit for bit the result of the loop.
// When every partial sum start + j * step is a double (the usual case), this is one
// multiplication and one addition; otherwise the additions are walked.
double RepeatedSum(float start, float step, int64_t count);

// True when every partial sum start + j * step, j from 0 to count, is a double: the loop's
// value after j additions is then start + j * step however it is computed without rounding
// (j * step is a double too), so the values of a walk can be worked out independently.
bool IsExactProgression(float start, float step, int64_t count);
