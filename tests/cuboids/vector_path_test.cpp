// The AVX2 copy of the rasterizer against the SSE2 copy on a machine that has both: every byte
// of many frames, and of many single triangles with their depth entries, must match. (The
// literal-equivalence tests judge whichever copy the machine runs; this ties the other to it.)
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/vector_path_limit.h"
#include "cuboids/cuboids_frame.h"
#include "cuboids/triangle_rasterizer.h"
#include "common/test_frames.h"
#include "random_cases.h"

namespace {

using cuboids_test::Dice;
using test_frames::FrameSet;



// The output bytes (with guards) of one frame drawn on the given path, and its result.
std::vector<uint8_t> RenderOn(VectorPath path, int32_t width, int32_t rows, int32_t halfHeight,
                              float progress, CuboidsSettings settings, int32_t* result) {
    const VectorPathLimit limit(path);
    EXPECT_EQ(path, ActiveVectorPath());
    FrameSet frames = test_frames::MakeFrameSet(width, rows);
    const EffectRequest request = FrameRequest(frames, &settings, progress);
    const FrameSetup setup = test_frames::DecodedSetup(request, halfHeight);
    *result = RenderCuboidsFrame(setup, settings);
    return frames.output.bytes;
}

::testing::AssertionResult SameOnBothPaths(int32_t width, int32_t rows, int32_t halfHeight,
                                           float progress, const CuboidsSettings& settings) {
    int32_t sse2Result = 0, avx2Result = 0;
    const std::vector<uint8_t> sse2 =
        RenderOn(VectorPath::Sse2, width, rows, halfHeight, progress, settings, &sse2Result);
    const std::vector<uint8_t> avx2 =
        RenderOn(VectorPath::Avx2, width, rows, halfHeight, progress, settings, &avx2Result);
    if (sse2Result != avx2Result) return ::testing::AssertionFailure() << "results differ";
    for (size_t i = 0; i < sse2.size(); ++i) {
        if (sse2[i] != avx2[i]) {
            return ::testing::AssertionFailure() << "byte " << i << ": " << int{sse2[i]} << " vs "
                                                 << int{avx2[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(VectorPathTest, PresetsAndTheDenseGridDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    struct Size {
        int32_t width, rows, halfHeight;
    };
    const Size sizes[] = {{97, 61, 0}, {160, 45, 1}, {320, 180, 0}};
    for (int32_t preset = 0; preset < kCuboidsPresetCount; ++preset) {
        CuboidsSettings settings{};
        LoadCuboidsPreset(&settings, preset);
        for (const Size& size : sizes) {
            for (int32_t step = 0; step <= 20; ++step) {
                const float progress = static_cast<float>(step) / 20.0f;
                EXPECT_TRUE(SameOnBothPaths(size.width, size.rows, size.halfHeight, progress, settings))
                    << "preset " << preset << " size " << size.width << "x" << size.rows
                    << " progress " << progress;
            }
        }
    }
    // Full size: the densest grid and the preset with the most drawn pixels.
    CuboidsSettings grid{};
    LoadCuboidsPreset(&grid, kCuboidsDefaultPreset);
    grid.columns = grid.rows = kCuboidsMaxCells;
    EXPECT_TRUE(SameOnBothPaths(1920, 1080, 0, 0.5f, grid));
    CuboidsSettings twisted{};
    LoadCuboidsPreset(&twisted, 5);
    EXPECT_TRUE(SameOnBothPaths(1920, 1080, 0, 0.5f, twisted));
}

TEST(VectorPathTest, RandomSettingsDrawTheSameFrames) {
    SKIP_WITHOUT_AVX2();
    Dice dice(31337u);
    for (int32_t n = 0; n < 300; ++n) {
        const CuboidsSettings settings = cuboids_test::RandomSettings(dice);
        const int32_t width = dice.Integer(1, 160);
        const int32_t rows = dice.Integer(1, 120);
        const int32_t halfHeight = dice.Integer(0, 1);
        const float progress = dice.Uniform(-0.2f, 1.2f);
        EXPECT_TRUE(SameOnBothPaths(width, rows, halfHeight, progress, settings)) << "case " << n;
    }
}

// Single triangles of every kind over a random depth buffer, drawn by each copy directly.
TEST(VectorPathTest, RandomTrianglesMatchWithTheirDepthAndNormal) {
    SKIP_WITHOUT_AVX2();
    Dice dice(11u);
    const std::vector<uint8_t> texels = cuboids_test::RandomTexels(dice);
    for (int32_t n = 0; n < 20000; ++n) {
        const cuboids_test::TriangleCase c = cuboids_test::RandomTriangleCase(dice, texels);
        ASSERT_TRUE(cuboids_test::SameDrawing(cuboids_test::DrawCase(c, DrawTriangleSse2),
                                              cuboids_test::DrawCase(c, DrawTriangleAvx2)))
            << "triangle " << n;
    }
}

}  // namespace
