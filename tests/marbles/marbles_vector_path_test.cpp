// The AVX2 marble roots and cosines against the SSE2 ones on a machine that has both: the same
// bits for every column value, and the same bytes for many whole frames rendered on each path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/vector_path_limit.h"
#include "marbles_frame.h"
#include "marbles_test_frames.h"
#include "marbles_vector_code.h"
#include "settings_generator.h"

namespace {



// Runs of every length up to the renderer's 256 columns, with heights inside and outside the
// radius, zeros of both signs, infinities and not-a-numbers among the column values.
TEST(MarblesVectorPathTest, RootsMatchBitForBit) {
    SKIP_WITHOUT_AVX2();
    SettingsGenerator random{0xC0FFEEu};
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e300, 5e-324};
    for (int32_t count = 1; count <= 256; ++count) {
        for (int32_t trial = 0; trial < 4; ++trial) {
            const double radius = random.Uniform(0.5f, 400.0f);
            const double radiusSquared = static_cast<float>(radius * radius);
            std::vector<double> dxSquared(count + 1);
            for (double& d : dxSquared) {
                d = random.OneIn(20) ? specials[random.Whole(0, 5)]
                                     : static_cast<double>(random.Uniform(0.0f, 1.3f)) * radiusSquared;
            }
            const double dySquared = trial == 3 ? -0.0 : random.Uniform(0.0f, 0.5f) * radiusSquared;
            std::vector<double> narrow(count + 1, 7.0), wide(count + 1, 7.0);
            kMarblesSse2Code.roots(dxSquared.data(), dySquared, radiusSquared, radius, count, narrow.data());
            kMarblesAvx2Code.roots(dxSquared.data(), dySquared, radiusSquared, radius, count, wide.data());
            ASSERT_EQ(0, std::memcmp(narrow.data(), wide.data(), narrow.size() * sizeof(double)))
                << "count " << count << " trial " << trial;
        }
    }
}

// The cosine stage after the roots, for every gloss form, over heights of both signs and
// special values, with column terms that put the cosine on either side of zero.
TEST(MarblesVectorPathTest, CosinesMatchBitForBit) {
    SKIP_WITHOUT_AVX2();
    SettingsGenerator random{0xBEEFu};
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e-310};
    for (int32_t count = 1; count <= 256; ++count) {
        for (int32_t gloss = -2; gloss <= 5; ++gloss) {
            std::vector<double> heights(count + 1), normalX(count + 1);
            for (double& h : heights) {
                // Heights with more bits than a float holds, as the roots give them.
                h = random.OneIn(16) ? specials[random.Whole(0, 5)] : random.Uniform(-1.2f, 1.2f) / 3.0;
            }
            for (double& x : normalX) x = random.Uniform(-0.8f, 0.8f) / 7.0;
            const double normalY = random.Uniform(-0.5f, 0.5f);
            const double lightZ = random.Uniform(-1.0f, 1.0f);
            const double impact = random.OneIn(4) ? random.Uniform(-2.0f, 3.0f) : random.Uniform(0.0f, 1.0f);
            std::vector<double> narrowTerm = heights, wideTerm = heights;
            std::vector<double> narrowLit(count + 1, 7.0), wideLit(count + 1, 7.0);
            kMarblesSse2Code.cosines(normalX.data(), normalY, lightZ, impact, gloss, count,
                              narrowTerm.data(), narrowLit.data());
            kMarblesAvx2Code.cosines(normalX.data(), normalY, lightZ, impact, gloss, count,
                              wideTerm.data(), wideLit.data());
            ASSERT_EQ(0, std::memcmp(narrowTerm.data(), wideTerm.data(), wideTerm.size() * sizeof(double)))
                << "count " << count << " gloss " << gloss;
            ASSERT_EQ(0, std::memcmp(narrowLit.data(), wideLit.data(), wideLit.size() * sizeof(double)))
                << "count " << count << " gloss " << gloss;
        }
    }
}

::testing::AssertionResult SameOnBothPaths(int32_t width, int32_t rows, bool halfHeight,
                                           float progress, MarblesSettings settings) {
    std::vector<uint8_t> output[2];
    int32_t result[2];
    for (int path = 0; path < 2; ++path) {
        const VectorPathLimit limit(path == 0 ? VectorPath::Sse2 : VectorPath::Avx2);
        TestFrames frames = MakeTestFrames(width, rows, 3);
        const FrameSetup setup = MakeFrameSetup(frames, progress, &settings, halfHeight);
        result[path] = RenderMarblesFrame(setup, settings);
        output[path] = frames.output;
    }
    if (result[0] != result[1]) return ::testing::AssertionFailure() << "results differ";
    for (size_t i = 0; i < output[0].size(); ++i) {
        if (output[0][i] != output[1][i]) {
            return ::testing::AssertionFailure() << "byte " << i << ": " << int{output[0][i]}
                                                 << " vs " << int{output[1][i]};
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MarblesVectorPathTest, PresetsDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    for (int32_t preset = 0; preset < kMarblesPresetCount; ++preset) {
        for (int32_t step = 0; step <= 20; ++step) {
            const float progress = static_cast<float>(step) / 20.0f;
            EXPECT_TRUE(SameOnBothPaths(193, 109, step % 3 == 0, progress, Preset(preset)))
                << "preset " << preset << " progress " << progress;
        }
    }
    // Full size, where the large see-through marbles near the viewer overlap most.
    EXPECT_TRUE(SameOnBothPaths(1920, 1080, false, 0.5f, Preset(2)));
}

TEST(MarblesVectorPathTest, RandomSettingsDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    SettingsGenerator generator{0x7654321u};
    for (int32_t frame = 0; frame < 200; ++frame) {
        const MarblesSettings settings = generator.Settings();
        const int32_t width = generator.Whole(20, 190);
        const int32_t rows = generator.Whole(10, 110);
        const bool halfHeight = generator.OneIn(3);
        const float progress = generator.Uniform(-0.2f, 1.2f);
        EXPECT_TRUE(SameOnBothPaths(width, rows, halfHeight, progress, settings)) << "frame " << frame;
    }
}

}  // namespace
