// A Cuboids frame drawn in bands of stored rows, one after another or by a runner, against the
// whole frame drawn at once: every byte of the frames (and of the guard bytes around them) must
// match for every split.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cuboids/cuboids_frame.h"
#include "cuboids/raster_band.h"
#include "cuboids/triangle_rasterizer.h"
#include "common/band_splits.h"
#include "common/test_frames.h"
#include "frame_cases.h"
#include "random_cases.h"

namespace {

using cuboids_test::Dice;
using cuboids_test::FrameCase;
using cuboids_test::Preset;

// Renders the case whole and in every split into 2..maxBands bands; the first split that
// differs, if any.
::testing::AssertionResult BandsMatchWhole(const FrameCase& c, int32_t maxBands) {
    test_frames::FrameSet frames = test_frames::MakeFrameSet(c.frameWidth, c.frameRows);
    CuboidsSettings settings = c.settings;
    const EffectRequest request =
        FrameRequest(frames, &settings, c.progress, {c.rectX, c.rectY, c.rectWidth, c.rectHeight});
    const FrameSetup setup = test_frames::DecodedSetup(request, c.halfHeight);
    if (setup.output.bits == nullptr) return ::testing::AssertionFailure() << "request declined";
    return test_frames::BandSplitsMatchWhole(
        setup, frames.output, c.rectHeight, maxBands,
        [&settings](const FrameSetup& frame) { return RenderCuboidsFrame(frame, settings); });
}

TEST(CuboidsBandsTest, PresetsOnOddSizesBothHeights) {
    for (int32_t preset = 0; preset < kCuboidsPresetCount; ++preset) {
        for (float progress : {0.0f, 0.3f, 0.5f, 0.77f, 1.0f}) {
            for (int32_t half : {0, 1}) {
                const FrameCase c{97, 61, 0, 0, 97, 61, half, progress, Preset(preset)};
                EXPECT_TRUE(BandsMatchWhole(c, 7))
                    << "preset " << preset << " progress " << progress << " half " << half;
            }
        }
    }
}

TEST(CuboidsBandsTest, RectangleInsideALargerFrame) {
    CuboidsSettings settings = Preset(kCuboidsDefaultPreset);
    settings.outline = 1;
    for (int32_t half : {0, 1}) {
        const FrameCase c{120, 90, 13, 7, 81, 53, half, 0.45f, settings};
        EXPECT_TRUE(BandsMatchWhole(c, 5)) << "half " << half;
    }
}

// Every band one stored row high.
TEST(CuboidsBandsTest, BandsOfOneRow) {
    for (int32_t half : {0, 1}) {
        const FrameCase c{40, 23, 0, 0, 40, 23, half, 0.6f, Preset(0)};
        EXPECT_TRUE(BandsMatchWhole(c, 23)) << "half " << half;
    }
}

// Frames one to three pixels wide with the densest grid: most triangles are walked in a few
// runs of open rows, which a band cuts wherever it begins and ends.
TEST(CuboidsBandsTest, ThinFramesWithTheDensestGrid) {
    CuboidsSettings settings = Preset(kCuboidsDefaultPreset);
    settings.columns = settings.rows = kCuboidsMaxCells;
    for (int32_t width : {1, 2, 3}) {
        for (int32_t half : {0, 1}) {
            const FrameCase c{width, 131, 0, 0, width, 131, half, 0.5f, settings};
            EXPECT_TRUE(BandsMatchWhole(c, 4)) << "width " << width << " half " << half;
        }
    }
}

// Runs every task on a thread of its own, all at once.
void RunOnThreadsAtOnce(void* /*pool*/, int32_t count, void (*task)(void* context, int32_t index),
                        void* context) {
    std::vector<std::thread> threads;
    for (int32_t k = 0; k < count; ++k) threads.emplace_back(task, context, k);
    for (std::thread& thread : threads) thread.join();
}

// Bands drawn at the same time on threads of their own each keep to their own rows, depth
// entries, notes and strips, and share the boxes put in place once: thin dense frames (boxes
// over many bands, most rows passed over) come out whole.
TEST(CuboidsBandsTest, BandsAtOnceOnThreadsOfTheirOwn) {
    CuboidsSettings settings = Preset(kCuboidsDefaultPreset);
    settings.columns = settings.rows = kCuboidsMaxCells;
    for (int32_t width : {1, 3}) {
        test_frames::FrameSet frames = test_frames::MakeFrameSet(width, 1500);
        const EffectRequest request = FrameRequest(frames, &settings, 0.5f);
        FrameSetup setup = test_frames::DecodedSetup(request, 0);
        ASSERT_EQ(1, RenderCuboidsFrame(setup, settings));
        const test_frames::Picture whole = frames.output;
        for (int32_t count : {2, 3, 7}) {
            for (int32_t run = 0; run < 3; ++run) {
                const FrameBands bands{count, BandRunner{RunOnThreadsAtOnce, nullptr}, nullptr,
                                       WorkMemory{}};
                setup.bands = &bands;
                Redraw(frames.output);
                ASSERT_EQ(1, RenderCuboidsFrame(setup, settings));
                setup.bands = nullptr;
                const std::string difference = FirstDifference(frames.output, whole);
                EXPECT_TRUE(difference.empty()) << "width " << width << ", " << count
                                                << " bands, run " << run << ": " << difference;
            }
        }
    }
}

TEST(CuboidsBandsTest, RandomSettingsAndSizes) {
    Dice dice(20261217u);
    for (int32_t n = 0; n < 120; ++n) {
        const FrameCase c = cuboids_test::RandomFrameCase(dice, 110, 80);
        EXPECT_TRUE(BandsMatchWhole(c, 4)) << "case " << n << ": " << Describe(c);
    }
}

// Triangles whose texels often lie outside the texture repeat the colour last shaded for them,
// which may lie in a band above: drawn in bands with notes and resolved, a sequence of them over
// one depth buffer gives the pixels of the whole drawing. The unresolved bands differ in some
// cases, so the notes are what makes them match.
TEST(CuboidsBandsTest, TriangleSequencesOverBandBorders) {
    constexpr int32_t kWidth = cuboids_test::TriangleCase::kWidth;
    constexpr int32_t kRows = cuboids_test::TriangleCase::kHeight;
    Dice dice(99u);
    const std::vector<uint8_t> texels = cuboids_test::RandomTexels(dice);
    int32_t resolvedCases = 0;
    for (int32_t n = 0; n < 300; ++n) {
        const int32_t rowDivisor = dice.Integer(1, 2);
        const int32_t eye = dice.Integer(20, 200);
        const ImageView texture{const_cast<uint8_t*>(texels.data()), 3, kWidth * 3, kWidth,
                                kRows * rowDivisor, rowDivisor};
        std::vector<Triangle> triangles(static_cast<size_t>(dice.Integer(1, 30)));
        for (Triangle& t : triangles) t = cuboids_test::RandomTriangle(dice, eye, &texture);
        const SceneParams scene = cuboids_test::RandomScene(dice, eye);
        std::vector<float> startDepth(static_cast<size_t>(kWidth) * kRows);
        for (float& d : startDepth) d = dice.Integer(0, 3) == 0 ? dice.Uniform(-50.0f, 400.0f) : 9999.0f;

        auto draw = [&](std::vector<uint8_t>& pixels, std::vector<float>& depth, RasterBand* band) {
            ImageView target{pixels.data(), 3, kWidth * 3, kWidth, kRows * rowDivisor, rowDivisor};
            SceneParams s = scene;
            s.depth = depth.data();
            s.band = band;
            for (size_t k = 0; k < triangles.size(); ++k) {
                Triangle t = triangles[k];
                if (band != nullptr) band->triangle = static_cast<uint32_t>(k);
                DrawTriangle(&target, &s, &t);
            }
        };
        std::vector<uint8_t> whole(static_cast<size_t>(kWidth) * 3 * kRows, 0x22);
        std::vector<float> wholeDepth = startDepth;
        draw(whole, wholeDepth, nullptr);

        const int32_t count = dice.Integer(2, 6);
        const std::vector<int32_t> starts = test_frames::BandStarts(kRows, count, dice.Integer(0, 1) == 1);
        std::vector<uint8_t> banded(whole.size(), 0x22);
        std::vector<RasterBand> bands;
        std::vector<std::vector<float>> depths;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t first = starts[k], end = k + 1 < count ? starts[k + 1] : kRows;
            bands.push_back(MakeRasterBand(first * rowDivisor, end * rowDivisor - 1, first, true, nullptr));
            depths.emplace_back(startDepth.begin() + static_cast<ptrdiff_t>(first) * kWidth,
                                startDepth.begin() + static_cast<ptrdiff_t>(end) * kWidth);
        }
        for (int32_t k = 0; k < count; ++k) draw(banded, depths[k], &bands[k]);
        const bool provisionalDiffers = banded != whole;
        ASSERT_TRUE(ResolveRasterBands(bands.data(), count, 3)) << "case " << n;
        for (RasterBand& band : bands) ReleaseRasterBand(&band);
        ASSERT_EQ(banded, whole) << "case " << n << ", " << count << " bands";
        if (provisionalDiffers) ++resolvedCases;
    }
    EXPECT_GT(resolvedCases, 0);
}

}  // namespace
