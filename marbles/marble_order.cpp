#include "marble_order.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

// A total order on depths: not-a-number joins minus infinity (equal to it, below all else).
float DepthKey(float depth) {
    return depth == depth ? depth : -std::numeric_limits<float>::infinity();
}

// A whole number that falls as DepthKey rises and is equal exactly where two keys are: the
// zeros of both signs become one, and the bits of a float are turned so that they order as
// its value does, then reversed.
uint32_t FallingKey(float depth) {
    float key = DepthKey(depth);
    if (key == 0.0f) key = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    const uint32_t rising = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return ~rising;
}

}  // namespace

void SortMarblesByDepth(const Marble* marbles, int32_t count, int32_t* order) {
    if (count <= 0) return;
    // Each entry: the falling key above the marble's index. Sorting them by the key a byte at
    // a time from the lowest, each pass keeping the order of equal bytes, leaves equal depths
    // in index order.
    const std::unique_ptr<uint64_t[]> entries(new (std::nothrow) uint64_t[2 * static_cast<size_t>(count)]);
    if (!entries) {
        for (int32_t i = 0; i < count; ++i) order[i] = i;
        std::stable_sort(order, order + count, [marbles](int32_t a, int32_t b) {
            return DepthKey(marbles[a].centre.z) > DepthKey(marbles[b].centre.z);
        });
        return;
    }
    uint64_t* from = entries.get();
    uint64_t* to = from + count;
    uint32_t counts[4][256] = {};
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t key = FallingKey(marbles[i].centre.z);
        from[i] = static_cast<uint64_t>(key) << 32 | static_cast<uint32_t>(i);
        for (int32_t pass = 0; pass < 4; ++pass) ++counts[pass][(key >> (8 * pass)) & 0xFF];
    }
    for (int32_t pass = 0; pass < 4; ++pass) {
        const int32_t shift = 32 + 8 * pass;
        if (counts[pass][(from[0] >> shift) & 0xFF] == static_cast<uint32_t>(count)) continue;
        uint32_t start[256];
        uint32_t sum = 0;
        for (int32_t b = 0; b < 256; ++b) {
            start[b] = sum;
            sum += counts[pass][b];
        }
        for (int32_t i = 0; i < count; ++i) to[start[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    for (int32_t i = 0; i < count; ++i) order[i] = static_cast<int32_t>(from[i] & 0xFFFFFFFFu);
}
