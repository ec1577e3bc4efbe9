#include "cuboids/cuboids_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/plugin.h"
#include "cuboids/depth_buffer.h"
#include "common/test_frames.h"
#include "frame_cases.h"

namespace {

using cuboids_test::Preset;
using test_frames::FrameSet;
using test_frames::kGuardByte;
using test_frames::MakeFrameSet;
using test_frames::Pattern;
using test_frames::Picture;

// Renders through the export, as the host would.
int32_t Render(FrameSet& frames, CuboidsSettings& settings, float progress, int32_t halfHeight,
               int32_t rectX, int32_t rectY, int32_t rectWidth, int32_t rectHeight) {
    EffectRequest request =
        FrameRequest(frames, &settings, progress, {rectX, rectY, rectWidth, rectHeight});
    return vxDLLApplyEffect(1, &request, halfHeight);
}

int32_t Render(FrameSet& frames, CuboidsSettings& settings, float progress, int32_t halfHeight = 0) {
    return Render(frames, settings, progress, halfHeight, 0, 0, frames.output.width,
                  frames.output.rows);
}

// The first pixel of the rectangle where the output differs from the picture by more than 1
// in a channel, as "x,row", or "". A box at rest samples each pixel's own texel, filtered with
// its right and lower neighbours by fractions below 1 (the texture coordinates run from each
// span's first pixel without correction for the edge's fraction, and rounding can land them
// just below the pixel's own column); on the Smooth pictures, whose neighbours differ by at
// most 1, that moves a channel by at most 1.
std::string FirstDifference(const FrameSet& frames, const Picture& picture,
                            int32_t rectX = 0, int32_t rectY = 0, int32_t rectWidth = -1,
                            int32_t rectHeight = -1) {
    if (rectWidth < 0) rectWidth = frames.output.width;
    if (rectHeight < 0) rectHeight = frames.output.rows;
    for (int32_t row = rectY; row < rectY + rectHeight; ++row) {
        for (int32_t x = rectX; x < rectX + rectWidth; ++x) {
            const uint8_t* out = PixelAt(frames.output, x, row);
            const uint8_t* expected = PixelAt(picture, x, row);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(out[c] - expected[c]) > 1) {
                    return std::to_string(x) + "," + std::to_string(row);
                }
            }
        }
    }
    return "";
}

bool AllBlack(const FrameSet& frames) {
    for (int32_t row = 0; row < frames.output.rows; ++row) {
        for (int32_t x = 0; x < frames.output.width; ++x) {
            const uint8_t* p = PixelAt(frames.output, x, row);
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) return false;
        }
    }
    return true;
}

struct Size {
    int32_t width, rows, halfHeight;
};

// At rest every box lies flat at depth 0 over its own cell and shows the same pixels of the
// starting picture.
TEST(CuboidsFrameTest, ProgressZeroShowsTheStartingPicture) {
    const Size sizes[] = {{160, 120, 0}, {97, 61, 0}, {97, 31, 1}, {400, 400, 0}};
    for (const Size& size : sizes) {
        for (int32_t preset = 0; preset < kCuboidsPresetCount; ++preset) {
            for (float progress : {0.0f, -0.5f}) {
                FrameSet frames = MakeFrameSet(size.width, size.rows, Pattern::Smooth, 0);
                CuboidsSettings settings = Preset(preset);
                if (size.width == 400) settings.columns = settings.rows = 200;  // 2-pixel cells
                ASSERT_EQ(1, Render(frames, settings, progress, size.halfHeight));
                EXPECT_EQ("", FirstDifference(frames, frames.from))
                    << "preset " << preset << " size " << size.width << "x" << size.rows
                    << " half " << size.halfHeight << " progress " << progress;
            }
        }
    }
}

// Every pattern ends turned over; the mirrored back face then reads the right way round.
TEST(CuboidsFrameTest, ProgressOneShowsTheEndingPicture) {
    const Size sizes[] = {{160, 120, 0}, {97, 31, 1}};
    for (const Size& size : sizes) {
        for (int32_t pattern = 0; pattern < 6; ++pattern) {
            for (float progress : {1.0f, 1.5f}) {
                FrameSet frames = MakeFrameSet(size.width, size.rows, Pattern::Smooth, 0);
                CuboidsSettings settings = Preset(4);
                settings.fixedRotation = 1;
                settings.rotationPattern = pattern;
                ASSERT_EQ(1, Render(frames, settings, progress, size.halfHeight));
                EXPECT_EQ("", FirstDifference(frames, frames.to))
                    << "pattern " << pattern << " size " << size.width << "x" << size.rows
                    << " progress " << progress;
            }
        }
    }
}

// Half way through, the finished cells show the ending picture, the waiting ones the starting
// picture, and the turning ones leave gaps of black.
TEST(CuboidsFrameTest, TurningFramesMixBothPicturesAndBlack) {
    FrameSet frames = MakeFrameSet(160, 120, Pattern::Smooth, 0);
    CuboidsSettings settings = Preset(3);
    ASSERT_EQ(1, Render(frames, settings, 0.5f));
    auto near = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1;
    };
    int32_t black = 0, from = 0, to = 0;
    for (int32_t row = 0; row < 120; ++row) {
        for (int32_t x = 0; x < 160; ++x) {
            const uint8_t* p = PixelAt(frames.output, x, row);
            black += p[0] == 0 && p[1] == 0 && p[2] == 0;
            from += near(p, PixelAt(frames.from, x, row));
            to += near(p, PixelAt(frames.to, x, row));
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(from, 1000);
    EXPECT_GT(to, 1000);
}

// Only the rectangle of the output is written, and only the same rectangle of the inputs
// is read: the pictures outside it do not show.
TEST(CuboidsFrameTest, RectangleInsideTheFrame) {
    for (int32_t halfHeight : {0, 1}) {
        for (float progress : {0.0f, 0.45f, 1.0f}) {
            FrameSet frames = MakeFrameSet(60, 40, Pattern::Smooth, 0);
            const std::vector<uint8_t> from = frames.from.bytes, to = frames.to.bytes;
            CuboidsSettings settings = Preset(4);
            ASSERT_EQ(1, Render(frames, settings, progress, halfHeight, 10, 5, 37, 23));
            for (int32_t row = 0; row < 40; ++row) {
                for (int32_t x = 0; x < 60; ++x) {
                    const bool inside = x >= 10 && x < 47 && row >= 5 && row < 28;
                    if (inside) continue;
                    const uint8_t* p = PixelAt(frames.output, x, row);
                    ASSERT_TRUE(p[0] == kGuardByte && p[1] == kGuardByte && p[2] == kGuardByte)
                        << x << "," << row;
                }
            }
            EXPECT_TRUE(GuardsIntact(frames));
            EXPECT_EQ(from, frames.from.bytes);
            EXPECT_EQ(to, frames.to.bytes);
            if (progress == 0.0f) {
                EXPECT_EQ("", FirstDifference(frames, frames.from, 10, 5, 37, 23));
            }
        }
    }
}

TEST(CuboidsFrameTest, DeclinedRequestsWriteNothing) {
    FrameSet frames = MakeFrameSet(40, 30);
    CuboidsSettings settings = Preset(3);
    const std::vector<uint8_t> untouched = frames.output.bytes;
    EffectRequest request = FrameRequest(frames, &settings, 0.5f);
    request.requestKind = 1;
    EXPECT_EQ(0, vxDLLApplyEffect(1, &request, 0));
    EXPECT_EQ(untouched, frames.output.bytes);
    request.requestKind = 0;
    request.settings = nullptr;
    EXPECT_EQ(0, vxDLLApplyEffect(1, &request, 0));
    EXPECT_EQ(untouched, frames.output.bytes);
    for (int32_t kind : {0, 2}) {
        request = FrameRequest(frames, &settings, 0.0f);
        request.requestKind = kind;
        EXPECT_EQ(1, vxDLLApplyEffect(7, &request, 0));
        EXPECT_NE(untouched, frames.output.bytes);
    }
}

// A settings record whose values no dialog produces renders like its sound neighbour.
TEST(CuboidsFrameTest, DamagedSettingsRenderLikeSoundOnes) {
    struct Case {
        const char* name;
        void (*damage)(CuboidsSettings&);
        void (*sound)(CuboidsSettings&);
    };
    const Case cases[] = {
        {"columns 250", [](CuboidsSettings& s) { s.columns = 250; },
         [](CuboidsSettings& s) { s.columns = 200; }},
        {"rows 1000", [](CuboidsSettings& s) { s.rows = 1000; },
         [](CuboidsSettings& s) { s.rows = 200; }},
        {"direction 9", [](CuboidsSettings& s) { s.direction = 9; },
         [](CuboidsSettings& s) { s.direction = DirectionLeftRight; }},
        {"direction -1", [](CuboidsSettings& s) { s.direction = -1; },
         [](CuboidsSettings& s) { s.direction = DirectionLeftRight; }},
        {"pattern 7", [](CuboidsSettings& s) { s.fixedRotation = 1; s.rotationPattern = 7; },
         [](CuboidsSettings& s) { s.fixedRotation = 1; s.rotationPattern = 0; }},
        {"1 x 1 from the centre", [](CuboidsSettings& s) { s.columns = s.rows = 1; s.direction = DirectionOutward; },
         [](CuboidsSettings& s) { s.columns = s.rows = 1; s.direction = DirectionLeftRight; }},
        {"1 x 1 from the edge", [](CuboidsSettings& s) { s.columns = s.rows = 1; s.direction = DirectionInward; },
         [](CuboidsSettings& s) { s.columns = s.rows = 1; s.direction = DirectionLeftRight; }},
    };
    for (const Case& c : cases) {
        FrameSet damagedFrames = MakeFrameSet(120, 90), soundFrames = MakeFrameSet(120, 90);
        CuboidsSettings damaged = Preset(3), sound = Preset(3);
        damaged.duration = sound.duration = 0.5f;
        c.damage(damaged);
        c.sound(sound);
        ASSERT_EQ(1, Render(damagedFrames, damaged, 0.3f));
        ASSERT_EQ(1, Render(soundFrames, sound, 0.3f));
        EXPECT_EQ(soundFrames.output.bytes, damagedFrames.output.bytes) << c.name;
        EXPECT_FALSE(AllBlack(damagedFrames)) << c.name;
    }
}

TEST(CuboidsFrameTest, NoCellsLeaveTheRectangleBlack) {
    for (int32_t columns : {0, -3}) {
        FrameSet frames = MakeFrameSet(40, 30);
        CuboidsSettings settings = Preset(3);
        settings.columns = columns;
        EXPECT_EQ(1, Render(frames, settings, 0.5f));
        EXPECT_TRUE(AllBlack(frames));
        EXPECT_TRUE(GuardsIntact(frames));
    }
}

// Values that are not numbers or infinite give some frame, the same one every time, and
// write nothing outside the rectangle.
TEST(CuboidsFrameTest, NonFiniteValuesGiveADeterministicFrame) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float progress, impact, duration, zMove;
    };
    const Case cases[] = {
        {nan, 0.5f, 0.3f, 0.2f}, {inf, 0.5f, 0.3f, 0.2f},  {-inf, 0.5f, 0.3f, 0.2f},
        {0.4f, nan, 0.3f, 0.2f}, {0.4f, inf, 0.3f, 0.2f},  {0.4f, -inf, 0.3f, 0.2f},
        {0.4f, 0.5f, nan, 0.2f}, {0.4f, 0.5f, inf, 0.2f},  {0.4f, 0.5f, -inf, 0.2f},
        {0.4f, 0.5f, 0.3f, nan}, {0.4f, 0.5f, 0.3f, inf},  {0.4f, 0.5f, 0.3f, -inf},
        {0.4f, 0.5f, 1e-30f, 0.2f}, {0.4f, 0.5f, -2.0f, 1.0f}, {0.4f, 0.5f, 0.3f, 1e30f},
    };
    for (const Case& c : cases) {
        for (int32_t preset : {3, 4}) {
            CuboidsSettings settings = Preset(preset);
            settings.impact = c.impact;
            settings.duration = c.duration;
            settings.zMove = c.zMove;
            FrameSet first = MakeFrameSet(64, 48), second = MakeFrameSet(64, 48);
            EXPECT_EQ(1, Render(first, settings, c.progress));
            EXPECT_EQ(1, Render(second, settings, c.progress));
            EXPECT_EQ(first.output.bytes, second.output.bytes);
            EXPECT_TRUE(GuardsIntact(first));
        }
    }
}

// Cells of one pixel or less (more cells than pixels) still show their own pixels of the
// right picture.
TEST(CuboidsFrameTest, CellsOfOnePixelOrLess) {
    struct Case {
        int32_t width, rows, columns, cellRows, halfHeight;
    };
    const Case cases[] = {{50, 30, 200, 12, 0}, {50, 30, 50, 30, 0}, {50, 30, 7, 200, 0},
                          {70, 20, 200, 40, 1}, {13, 9, 200, 200, 0}};
    for (const Case& c : cases) {
        for (float progress : {0.0f, 1.0f}) {
            FrameSet frames = MakeFrameSet(c.width, c.rows, Pattern::Smooth, 0);
            CuboidsSettings settings = Preset(4);
            settings.columns = c.columns;
            settings.rows = c.cellRows;
            settings.fixedRotation = 1;
            settings.rotationPattern = 0;
            ASSERT_EQ(1, Render(frames, settings, progress, c.halfHeight));
            EXPECT_EQ("", FirstDifference(frames, progress == 0.0f ? frames.from : frames.to))
                << c.columns << "x" << c.cellRows << " on " << c.width << "x" << c.rows
                << " progress " << progress;
        }
    }
}

TEST(CuboidsFrameTest, MissingWorkMemory) {
    FrameSet frames = MakeFrameSet(40, 30);
    CuboidsSettings settings = Preset(3);
    EffectRequest request = FrameRequest(frames, &settings, 0.5f);
    const FrameSetup setup = test_frames::DecodedSetup(request, 0);
    CuboidsFrameMemory memory = AllocateCuboidsFrameMemory(setup);
    ASSERT_NE(nullptr, memory.depth);
    ASSERT_NE(nullptr, memory.strips.rowStrip);

    // No depth buffer: the frame fails with the rectangle black.
    CuboidsFrameMemory noDepth = memory;
    noDepth.depth = nullptr;
    EXPECT_EQ(0, RenderCuboidsFrameWith(setup, settings, noDepth));
    EXPECT_TRUE(AllBlack(frames));
    EXPECT_TRUE(GuardsIntact(frames));

    // No strips: no box is drawn, the frame succeeds black.
    CuboidsFrameMemory noStrips = memory;
    noStrips.strips = StripScratch{};
    EXPECT_EQ(1, RenderCuboidsFrameWith(setup, settings, noStrips));
    EXPECT_TRUE(AllBlack(frames));

    EXPECT_EQ(1, RenderCuboidsFrameWith(setup, settings, memory));
    EXPECT_FALSE(AllBlack(frames));
    ReleaseCuboidsFrameMemory(&memory);
    EXPECT_EQ(nullptr, memory.depth);
}

TEST(DepthBufferTest, SizesThatCannotBeHad) {
    EXPECT_EQ(nullptr, AllocateDepthBuffer(0, 10, nullptr));
    EXPECT_EQ(nullptr, AllocateDepthBuffer(10, -1, nullptr));
    // 2^62 bytes: beyond any address space.
    EXPECT_EQ(nullptr, AllocateDepthBuffer(INT32_MAX, INT32_MAX, nullptr));
    float* depth = AllocateDepthBuffer(7, 3, nullptr);
    ASSERT_NE(nullptr, depth);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(9999.0f, depth[i]);
    ReleaseDepthBuffer(depth, nullptr);
}

}  // namespace
