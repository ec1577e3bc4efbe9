#include "marble_order.h"

#include <algorithm>
#include <limits>

namespace {

// A total order on depths: not-a-number joins minus infinity (equal to it, below all else).
float DepthKey(float depth) {
    return depth == depth ? depth : -std::numeric_limits<float>::infinity();
}

}  // namespace

void SortMarblesByDepth(const Marble* marbles, int32_t count, int32_t* order) {
    for (int32_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order, order + count, [marbles](int32_t a, int32_t b) {
        return DepthKey(marbles[a].centre.z) > DepthKey(marbles[b].centre.z);
    });
}
