// A Marbles frame drawn in bands of stored rows against the whole frame drawn at once: every
// byte of the output frame, inside the rectangle and around it, must match for every split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marbles/marbles_frame.h"
#include "common/band_splits.h"
#include "common/test_frames.h"
#include "settings_generator.h"

namespace {

using test_frames::FrameSet;
using test_frames::MakeFrameSet;

// One frame and the rectangle drawn in it. Rows are stored rows: with halfHeight set, each stands
// for two render rows, so 77 rows are a picture 154 high.
struct BandsCase {
    int32_t width, rows;                                 // of the frames
    int32_t rectX, rectY, rectWidth, rectHeight;
    bool halfHeight;
    float progress;
    MarblesSettings settings;
};

::testing::AssertionResult BandsMatchWhole(const BandsCase& c, int32_t maxBands) {
    FrameSet frames = MakeFrameSet(c.width, c.rows);
    // The case is const while the request takes a pointer to settings, so a local copy is used; it
    // has to outlive every render below, as the lambda holds it by reference.
    MarblesSettings settings = c.settings;
    const EffectRequest request =
        FrameRequest(frames, &settings, c.progress, {c.rectX, c.rectY, c.rectWidth, c.rectHeight});
    FrameSetup setup{};
    // A declined request would draw nothing and leave nothing to compare, so it fails the case.
    if (DecodeFrameRequest(&request, c.halfHeight ? 1 : 0, &setup) != FrameDecode::Render) {
        return ::testing::AssertionFailure() << "request declined";
    }
    return test_frames::BandSplitsMatchWhole(
        setup, frames.output, c.rectHeight, maxBands,
        [&settings](const FrameSetup& frame) { return RenderMarblesFrame(frame, settings); });
}

// A row of 131 pixels has 393 bytes and is padded to 396, and 77 rows don't divide evenly into 2
// to 6 bands.
TEST(MarblesBandsTest, PresetsOnOddSizesBothHeights) {
    for (int32_t preset = 0; preset < kMarblesPresetCount; ++preset) {
        for (float progress : {0.0f, 0.05f, 0.4f, 0.75f, 1.0f}) {
            for (bool half : {false, true}) {
                const BandsCase c{131, 77, 0, 0, 131, 77, half, progress, Preset(preset)};
                EXPECT_TRUE(BandsMatchWhole(c, 6))
                    << "preset " << preset << " progress " << progress << " half " << half;
            }
        }
    }
}

TEST(MarblesBandsTest, RectangleInsideALargerFrameAndBandsOfOneRow) {
    for (bool half : {false, true}) {
        // The rectangle ends at column 108 of 150 and row 70 of 90, which leaves a margin on all
        // four sides where a stray write would show.
        EXPECT_TRUE(BandsMatchWhole(BandsCase{150, 90, 11, 9, 97, 61, half, 0.55f, Preset(1)}, 5));
        // As many bands as rows: 19 bands of a 19-row frame hold one row each.
        EXPECT_TRUE(BandsMatchWhole(BandsCase{60, 19, 0, 0, 60, 19, half, 0.6f, Preset(2)}, 19));
    }
}

// The fixed seed makes case n the same on every run. Progress goes a little below 0 and above 1,
// and a frame may have fewer rows than the 4 bands allowed.
TEST(MarblesBandsTest, RandomSettings) {
    SettingsGenerator generator{424242u};
    for (int32_t n = 0; n < 80; ++n) {
        const MarblesSettings s = generator.Settings();
        const int32_t width = generator.Whole(1, 140), rows = generator.Whole(1, 90);
        const BandsCase c{width, rows, 0, 0, width, rows, generator.OneIn(2),
                          generator.Uniform(-0.1f, 1.1f), s};
        EXPECT_TRUE(BandsMatchWhole(c, 4)) << "case " << n << ": " << width << "x" << rows;
    }
}

// A host that hands the same frame as output and first picture gets the marbles' colours
// from the faded background, whatever bands it asks for.
TEST(MarblesBandsTest, OutputThatIsTheMarbleSource) {
    FrameSet frames = MakeFrameSet(90, 60);
    MarblesSettings settings = Preset(0);
    std::vector<uint8_t> expected;
    for (int32_t count : {1, 3}) {
        // The render of the previous count wrote over this picture, so it is restored first;
        // otherwise 3 bands would start from the finished frame.
        Redraw(frames.from);
        EffectRequest request = FrameRequest(frames, &settings, 0.6f, {0, 0, 90, 60});
        request.outputBits = Bits(frames.from);
        FrameSetup setup{};
        ASSERT_EQ(DecodeFrameRequest(&request, 0, &setup), FrameDecode::Render);
        // The setup keeps only a pointer to this, so it must live until the render returns.
        const FrameBands bands{count, BandRunner{nullptr, nullptr}, nullptr, WorkMemory{}};
        setup.bands = &bands;
        ASSERT_EQ(RenderMarblesFrame(setup, settings), 1);
        // The single band comes first in the list because its result is the reference for the
        // split frame.
        if (count == 1) {
            expected = frames.from.bytes;
        } else {
            EXPECT_EQ(frames.from.bytes, expected);
        }
    }
}

}  // namespace
