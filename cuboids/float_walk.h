// The value of a float after an increment has been added to it a number of times, each sum
// rounded to float, without walking every addition.
#pragma once

#include <cstdint>

// value + step, count times, each sum rounded to float (round to nearest, ties to even): bit
// for bit the loop `for (i = 0; i < count; ++i) value += step;`. While the value stays inside
// one binade [2^k, 2^(k+1)), every float there is a whole multiple of its unit 2^(k-23), so
// each addition adds the same multiple of the unit (the step rounded to it) and the additions
// up to the binade's edge are one multiplication; at the edges, for subnormals and values that
// are not finite the additions are made one at a time. A value the step no longer changes
// stays as it is. About a hundred operations for the longest walks instead of one per step.
float RepeatedFloatSum(float value, float step, int64_t count);
