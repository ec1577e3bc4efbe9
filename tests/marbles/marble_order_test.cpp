// The drawing order: farthest first, equal depths in index order, in O(n log n).
#include "marble_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Gives each marble only a depth, in centre.z, and returns the filled index array: entry k is the
// index of the marble drawn k-th. The array is sized beforehand because SortMarblesByDepth writes
// through the pointer it is given; empty input passes a count of 0.
std::vector<int32_t> OrderOf(const std::vector<float>& depths) {
    std::vector<Marble> marbles(depths.size());
    for (size_t i = 0; i < depths.size(); ++i) marbles[i].centre = Vector3{0, 0, depths[i]};
    std::vector<int32_t> order(depths.size());
    SortMarblesByDepth(marbles.data(), static_cast<int32_t>(depths.size()), order.data());
    return order;
}

TEST(SortMarblesByDepthTest, FarthestFirstAndEqualDepthsInIndexOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> depths;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {{}, {}},
        {{5.0f}, {0}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, {0, 1, 2, 3}},  // board motion without rotation
        {{-5.0f, 1.0f, -3000.0f, 0.5f}, {1, 3, 0, 2}},
        {{1.0f, -2.0f, 1.0f, -2.0f, 1.0f}, {0, 2, 4, 1, 3}},
        {{0.0f, -0.0f, 0.0f}, {0, 1, 2}},  // the two zeros are equal
        // Not-a-number counts as minus infinity: after everything else, in index order.
        {{nan, 2.0f, nan, -inf, 3.0f}, {4, 1, 0, 2, 3}},
        {{-inf, nan, inf}, {2, 0, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(OrderOf(c.depths), c.order);
}

TEST(SortMarblesByDepthTest, SameOrderAsABubbleSortWithManyTies) {
    // A fixed seed makes every run test the same depths, so a failing trial number can be
    // reproduced.
    uint32_t state = 99;
    for (int32_t trial = 0; trial < 50; ++trial) {
        std::vector<float> depths(1 + trial * 7);
        for (float& depth : depths) {
            state = state * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, shifted to -8 to 7. Sizes run from 1 to 344, so any
            // trial with more than 16 marbles must contain ties.
            depth = static_cast<float>(static_cast<int32_t>(state >> 28) - 8);  // 16 values
        }
        std::vector<int32_t> expected(depths.size());
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int32_t>(i);
        for (size_t pass = 1; pass < expected.size(); ++pass) {
            for (size_t j = 0; j + pass < expected.size(); ++j) {
                // The strict comparison never swaps equal depths, which keeps ties in index order;
                // with <= they would be reversed.
                if (depths[expected[j]] < depths[expected[j + 1]])
                    std::swap(expected[j], expected[j + 1]);
            }
        }
        EXPECT_EQ(OrderOf(depths), expected) << "trial " << trial;
    }
}

// Depths of every magnitude and sign, subnormal ones, both zeros, infinities and
// not-a-numbers, many of them repeated, against a plain stable sort by the same comparison.
TEST(SortMarblesByDepthTest, SameOrderAsAStableSortOverEveryKindOfDepth) {
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 1e-45f, -1e-45f,
                              std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    uint32_t state = 7;
    for (int32_t trial = 0; trial < 40; ++trial) {
        std::vector<float> depths(1 + trial * 37);
        for (float& depth : depths) {
            state = state * 1664525u + 1013904223u;
            if (state % 5 == 0) {
                depth = specials[(state >> 8) % 9];
            } else if (state % 5 == 1 && &depth != depths.data()) {
                depth = *(&depth - 1);  // a tie with the one before
            } else {
                uint32_t bits = state ^ (state << 7);  // any pattern: every exponent and sign
                std::memcpy(&depth, &bits, sizeof depth);
            }
        }
        std::vector<int32_t> expected(depths.size());
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int32_t>(i);
        const auto key = [&depths](int32_t i) {
            return depths[i] == depths[i] ? depths[i] : -std::numeric_limits<float>::infinity();
        };
        std::stable_sort(expected.begin(), expected.end(),
                         [&key](int32_t a, int32_t b) { return key(a) > key(b); });
        EXPECT_EQ(OrderOf(depths), expected) << "trial " << trial;
    }
}

TEST(SortMarblesByDepthTest, TwoMillionMarblesAreOrdered) {
    // One-pixel marbles of a full-HD frame; a quadratic sort would not finish.
    std::vector<float> depths(1920 * 1080);
    // Depths repeat: indices 0 and 1000 both get 0, index 1 gets 919.
    for (size_t i = 0; i < depths.size(); ++i) depths[i] = static_cast<float>((i * 7919) % 1000);
    const std::vector<int32_t> order = OrderOf(depths);
    for (size_t k = 1; k < order.size(); ++k) {
        // Each neighbour must come strictly later by depth, then index, so no index can appear
        // twice in the order.
        const float before = depths[order[k - 1]], after = depths[order[k]];
        ASSERT_TRUE(before > after || (before == after && order[k - 1] < order[k])) << k;
    }
}

}  // namespace
