// Whole-number byte blends against the double formula they stand for, for every byte pair, on
// every vector path the machine has.
#include "byte_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/vector_path_limit.h"
#include "marbles_vector_code.h"
#include "core/numeric.h"

namespace {

// Every (from, to) byte pair once, plus 5 more so that the last 16-byte block is partial.
struct BytePairs {
    // Both vectors have the same length, and one index names a pair. Below 65536, index i holds
    // from = i / 256 and to = i % 256, so index 997 is the pair (3, 229).
    std::vector<uint8_t> from, to;
};

BytePairs AllBytePairs() {
    BytePairs pairs;
    for (int32_t a = 0; a < 256; ++a) {
        for (int32_t b = 0; b < 256; ++b) {
            pairs.from.push_back(static_cast<uint8_t>(a));
            pairs.to.push_back(static_cast<uint8_t>(b));
        }
    }
    // Both expressions stay within 0 to 255 for k up to 4: from runs 250, 213, 176, 139, 102 and
    // to runs 3, 64, 125, 186, 247, so the tail blends both downwards and upwards. The total is
    // 65541 pairs, five past a multiple of 16.
    for (int32_t k = 0; k < 5; ++k) {
        pairs.from.push_back(static_cast<uint8_t>(250 - 37 * k));
        pairs.to.push_back(static_cast<uint8_t>(3 + 61 * k));
    }
    return pairs;
}

// The difference is taken as int, so it may be negative, and the cut to a whole number comes after
// from is added. From 200 to 101 at weight 0.5 gives 200 - 49.5 = 150.5, hence 150; cutting the
// difference first would give 151.
int32_t Expected(uint8_t from, uint8_t to, float weight) {
    return TruncToInt32(from + (to - from) * static_cast<double>(weight));
}

TEST(ByteBlendTest, ExactWeightsGiveTheDoubleFormulaForEveryPair) {
    for (VectorPath copy : AvailableVectorPaths()) {
        // The limit needs a name to last until the end of the loop body; an unnamed temporary
        // would be destroyed before any blend ran.
        const VectorPathLimit scope(copy);
        SCOPED_TRACE(VectorPathName(copy));
        const BytePairs pairs = AllBytePairs();
        // The list holds both ends of the accepted range: 0, the smallest accepted nonzero weight
        // 0x1p-22f, and the last float below 1. Even that last one does not reach a higher target:
        // from 0 to 255 it gives just under 255, cut to 254.
        const float weights[] = {0.0f,
                                 0x1p-22f,
                                 std::nextafter(0x1p-22f, 1.0f),
                                 0x1.fffffep-17f,
                                 0x1p-16f,
                                 0.001f,
                                 1.0f / 255.0f,
                                 0.1f,
                                 0.35f,
                                 0.5f,
                                 std::nextafter(0.5f, 0.0f),
                                 0.65f,
                                 0.7142857f,
                                 0.9999f,
                                 std::nextafter(1.0f, 0.0f)};
        for (float weight : weights) {
            const ByteBlend blend = PrepareByteBlend(weight);
            ASSERT_TRUE(blend.exact) << weight;
            // The fill makes a byte that was never written fail the comparison, except where the
            // expected value happens to be 0xEE too.
            std::vector<uint8_t> out(pairs.from.size(), 0xEE);
            BlendBytes(blend, pairs.from.data(), pairs.to.data(), out.data(), out.size());
            for (size_t i = 0; i < out.size(); ++i) {
                ASSERT_EQ(out[i], Expected(pairs.from[i], pairs.to[i], weight))
                    << "weight " << weight << ", from " << int{pairs.from[i]} << " to "
                    << int{pairs.to[i]};
            }
        }
    }
}

TEST(ByteBlendTest, ScalingGivesTheTruncatedProductForEveryByte) {
    for (VectorPath copy : AvailableVectorPaths()) {
        const VectorPathLimit scope(copy);
        SCOPED_TRACE(VectorPathName(copy));
        std::vector<uint8_t> in;
        for (int32_t b = 0; b < 256; ++b) in.push_back(static_cast<uint8_t>(b));
        // Ten more bytes, 255 down to 246, make 266 = 16 * 16 + 10.
        for (int32_t b = 255; b > 245; --b) in.push_back(static_cast<uint8_t>(b));  // a partial block
        for (float weight : {0.0f, 0x1p-22f, 0.003f, 0.375f, 0.5f, 0.75f, std::nextafter(1.0f, 0.0f)}) {
            const ByteBlend blend = PrepareByteBlend(weight);
            ASSERT_TRUE(blend.exact) << weight;
            std::vector<uint8_t> out(in.size(), 0xEE);
            ScaleBytes(blend, in.data(), out.data(), out.size());
            for (size_t i = 0; i < out.size(); ++i) {
                // This is the blend formula with from = 0: byte 255 at weight 0.375 gives 95.625,
                // hence 95.
                ASSERT_EQ(out[i], TruncToInt32(in[i] * static_cast<double>(weight)))
                    << "weight " << weight << ", byte " << int{in[i]};
            }
        }
    }
}

TEST(ByteBlendTest, BlendsInPlaceOverEitherInput) {
    for (VectorPath copy : AvailableVectorPaths()) {
        const VectorPathLimit scope(copy);
        SCOPED_TRACE(VectorPathName(copy));
        const BytePairs pairs = AllBytePairs();
        const float weight = 0.37f;
        const ByteBlend blend = PrepareByteBlend(weight);
        // The blends overwrite these copies, so pairs stays intact as the source of the expected
        // values.
        std::vector<uint8_t> overFrom = pairs.from, overTo = pairs.to;
        BlendBytes(blend, overFrom.data(), pairs.to.data(), overFrom.data(), overFrom.size());
        BlendBytes(blend, pairs.from.data(), overTo.data(), overTo.data(), overTo.size());
        for (size_t i = 0; i < overFrom.size(); ++i) {
            const int32_t expected = Expected(pairs.from[i], pairs.to[i], weight);
            ASSERT_EQ(overFrom[i], expected) << i;
            ASSERT_EQ(overTo[i], expected) << i;
        }
    }
}

TEST(ByteBlendTest, ShortAndOddRunsInPlaceTouchNothingBeyond) {
    for (VectorPath copy : AvailableVectorPaths()) {
        const VectorPathLimit scope(copy);
        SCOPED_TRACE(VectorPathName(copy));
        const BytePairs pairs = AllBytePairs();
        const float weight = 0.8123f;
        const ByteBlend blend = PrepareByteBlend(weight);
        for (size_t count = 1; count <= 100; ++count) {
            // The start is at most 59999, so the 128 bytes copied from there end well inside the
            // 65541 pairs.
            const size_t start = 997 * count % 60000;  // varied byte pairs
            std::vector<uint8_t> run(pairs.from.begin() + start, pairs.from.begin() + start + 128);
            // The blend overwrites its own from bytes, so the expected values need this copy.
            const std::vector<uint8_t> before = run;
            BlendBytes(blend, run.data(), pairs.to.data() + start, run.data(), count);
            for (size_t i = 0; i < run.size(); ++i) {
                // Bytes from count on must keep their old values. At least 28 of them follow even
                // the longest run, which shows a write of a whole block past the end.
                const int32_t expected = i < count ? Expected(before[i], pairs.to[start + i], weight)
                                                   : before[i];
                ASSERT_EQ(run[i], expected) << "count " << count << ", byte " << i;
            }
        }
    }
}

TEST(ByteBlendTest, WeightsWithoutAnExactWholeNumberFormAreRefused) {
    // The float just below 0x1p-22f is refused while 0x1p-22f itself passes above, which pins the
    // lower bound; 0 is accepted although tiny nonzero weights are not. NaN compares false with
    // everything, so a check that only looks for values outside the range would let it through.
    const float refused[] = {1.0f,
                             1.5f,
                             -0.25f,
                             std::nextafter(0x1p-22f, 0.0f),
                             1e-30f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float weight : refused) EXPECT_FALSE(PrepareByteBlend(weight).exact) << weight;
}

}  // namespace
