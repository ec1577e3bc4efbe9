// The value of a running double after a float increment has been added to it a number of
// times, one rounded addition after the other, computed without walking the additions when
// every partial sum is exact; and when the values of such a walk follow one exact step.
#pragma once

#include <cstdint>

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
bool SteadyWalk(double start, float step, int64_t count, double* walkStep);
