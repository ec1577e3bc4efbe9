// The drawing order of the marbles: farthest from the viewer first.
#pragma once

#include <cstdint>

#include "marble.h"

// Fills order with the indices 0..count-1 sorted by centre depth, largest first; equal depths
// keep index order. A depth that is not a number sorts as the nearest possible (such a marble
// is never drawn). O(count): a sort by the bytes of the depths (with std::stable_sort in
// O(count log count) when its memory cannot be had).
void SortMarblesByDepth(const Marble* marbles, int32_t count, int32_t* order);
