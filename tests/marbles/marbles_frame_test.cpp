// Whole frames through the plug-in's export: the grid on the standard frame, both directions,
// the fades, half-height rows, rectangles and requests that are declined.
#include "marbles_frame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "core/plugin.h"
#include "common/test_frames.h"
#include "marbles/settings_generator.h"

namespace {

using test_frames::FrameSet;
using test_frames::kGuardByte;
using test_frames::MakeFrameSet;
using test_frames::Pattern;

// Renders the whole frame through vxDLLApplyEffect; returns the export's result.
int32_t Render(FrameSet& frames, MarblesSettings settings, float progress,
               int32_t halfHeight = 0) {
    EffectRequest request =
        FrameRequest(frames, &settings, progress);
    return vxDLLApplyEffect(2, &request, halfHeight);
}

// True when the rectangle's bytes of output equal those of picture (padding excluded).
bool RectangleEquals(const FrameSet& frames, const test_frames::Picture& picture) {
    for (int32_t r = 0; r < frames.output.rows; ++r) {
        if (std::memcmp(PixelAt(frames.output, 0, r), PixelAt(picture, 0, r),
                        static_cast<size_t>(frames.output.width) * 3) != 0) {
            return false;
        }
    }
    return true;
}

TEST(MarblesFrameTest, DefaultGridLeavesTheRightColumnsAndTopRowsToTheBackground) {
    // 720 x 576 with "Tub Sample": D = 21.6, 33 x 26 marbles reaching column 712 and render
    // row 561. At progress 0.17 nothing moves (K = 0, black background) and the cross-fade
    // is over.
    FrameSet frames = MakeFrameSet(720, 576, Pattern::Detail, 3);
    ASSERT_EQ(Render(frames, Preset(0), 0.17f), 1);
    auto byteAt = [&](int32_t x, int32_t y, int32_t i) {
        return PixelAt(frames.output, x, y)[i];
    };
    bool column712 = false, row561 = false;
    for (int32_t y = 0; y < 576; ++y) {
        for (int32_t x = 0; x < 720; ++x) {
            for (int32_t i = 0; i < 3; ++i) {
                const uint8_t value = byteAt(x, y, i);
                if (x >= 713 || y >= 562) {
                    ASSERT_EQ(value, 0) << x << "," << y;
                }
                column712 = column712 || (x == 712 && value != 0);
                row561 = row561 || (y == 561 && value != 0);
            }
        }
    }
    EXPECT_TRUE(column712);
    EXPECT_TRUE(row561);
}

TEST(MarblesFrameTest, EveryPresetStartsOnTheFirstClip) {
    for (int32_t preset = 0; preset < kMarblesPresetCount; ++preset) {
        FrameSet frames = MakeFrameSet(203, 97, Pattern::Detail, 6);
        ASSERT_EQ(Render(frames, Preset(preset), 0.0f), 1);
        EXPECT_TRUE(RectangleEquals(frames, frames.from)) << "preset " << preset;
    }
}

TEST(MarblesFrameTest, BothDirectionsEndOnTheSecondClip) {
    // Board motion without rotations: at the end every marble sits at the eye (not drawn)
    // or, viewer to surface, the cross-fade shows the plain marble source.
    MarblesSettings settings = Preset(1);
    settings.relRotateX = settings.relRotateY = settings.relRotateZ = 0;
    for (uint8_t direction : {0, 1}) {
        settings.viewerToSurface = direction;
        FrameSet end = MakeFrameSet(160, 90, Pattern::Detail, 2);
        ASSERT_EQ(Render(end, settings, 1.0f), 1);
        EXPECT_TRUE(RectangleEquals(end, end.to)) << "direction " << int{direction};
        FrameSet start = MakeFrameSet(160, 90, Pattern::Detail, 2);
        ASSERT_EQ(Render(start, settings, 0.0f), 1);
        EXPECT_TRUE(RectangleEquals(start, start.from)) << "direction " << int{direction};
    }
}

TEST(MarblesFrameTest, WithoutCrossFadeTimeTheFirstFrameIsStillThePlainClip) {
    // p / timeXFade is 0 / 0 at the start: taken as 0, the plain marble source.
    MarblesSettings settings = Preset(0);
    settings.timeXFade = 0.0f;
    FrameSet frames = MakeFrameSet(120, 80, Pattern::Detail, 9);
    ASSERT_EQ(Render(frames, settings, 0.0f), 1);
    EXPECT_TRUE(RectangleEquals(frames, frames.from));
    settings.viewerToSurface = 1;
    FrameSet reversed = MakeFrameSet(120, 80, Pattern::Detail, 9);
    ASSERT_EQ(Render(reversed, settings, 1.0f), 1);
    EXPECT_TRUE(RectangleEquals(reversed, reversed.to));
}

TEST(MarblesFrameTest, FullStaticTimeKeepsTheMarblesOnABlackSurface) {
    MarblesSettings settings = Preset(3);
    settings.timeStatic = 1.0f;
    FrameSet first = MakeFrameSet(160, 100, Pattern::Detail, 1);
    ASSERT_EQ(Render(first, settings, 0.5f), 1);
    for (float progress : {0.7f, 1.0f}) {
        FrameSet later = MakeFrameSet(160, 100, Pattern::Detail, 1);
        ASSERT_EQ(Render(later, settings, progress), 1);
        EXPECT_EQ(later.output.bytes, first.output.bytes) << progress;
    }
    // D = 4.8: the last of 33 columns is centred at 156 and covers distances below 3, so
    // column 159 shows the black background.
    for (int32_t r = 0; r < 100; ++r) {
        EXPECT_EQ(PixelAt(first.output, 159, r)[0], 0);
        EXPECT_EQ(PixelAt(first.output, 159, r)[2], 0);
    }
}

TEST(MarblesFrameTest, HalfHeightCrossFadesEachStoredPixelOnce) {
    // p = 0.07 with timeXFade 0.14: f = 0.5. Without the cross-fade (timeXFade just below p)
    // the same frame gives the drawn bytes o; the faded frame must be trunc(s + 0.5 (o - s)).
    MarblesSettings settings = Preset(0);
    FrameSet faded = MakeFrameSet(180, 72, Pattern::Detail, 5);
    ASSERT_EQ(Render(faded, settings, 0.07f, 1), 1);
    settings.timeXFade = 0.069f;
    FrameSet drawn = MakeFrameSet(180, 72, Pattern::Detail, 5);
    ASSERT_EQ(Render(drawn, settings, 0.07f, 1), 1);
    for (int32_t r = 0; r < 72; ++r) {
        for (int32_t k = 0; k < 180 * 3; ++k) {
            const size_t at = static_cast<size_t>(r) * faded.output.stride + k;
            const int32_t s = Bits(faded.from)[at], o = Bits(drawn.output)[at];
            const float f = static_cast<float>(0.07f / static_cast<double>(0.14f));
            ASSERT_EQ(Bits(faded.output)[at],
                      static_cast<uint8_t>(s + f * static_cast<double>(o - s)))
                << "row " << r << " byte " << k;
        }
    }
}

TEST(MarblesFrameTest, RectangleIsRenderedLikeAFrameOfItsOwn) {
    const int32_t rectX = 10, rectY = 5, rectWidth = 100, rectHeight = 60;
    for (int32_t halfHeight : {0, 1}) {
        MarblesSettings settings = Preset(4);
        FrameSet big = MakeFrameSet(131, 80, Pattern::Detail, 8);
        EffectRequest request =
            FrameRequest(big, &settings, 0.55f, {rectX, rectY, rectWidth, rectHeight});
        ASSERT_EQ(vxDLLApplyEffect(2, &request, halfHeight), 1);
        // The same pixels as a frame of exactly the rectangle.
        FrameSet small = MakeFrameSet(rectWidth, rectHeight, Pattern::Detail, 0);
        for (int32_t r = 0; r < rectHeight; ++r) {
            const size_t from = static_cast<size_t>(rectY + r) * big.output.stride + rectX * 3;
            const size_t to = static_cast<size_t>(r) * small.output.stride;
            std::memcpy(Bits(small.from) + to, Bits(big.from) + from, rectWidth * 3);
            std::memcpy(Bits(small.to) + to, Bits(big.to) + from, rectWidth * 3);
        }
        ASSERT_EQ(Render(small, settings, 0.55f, halfHeight), 1);
        for (int32_t r = 0; r < big.output.rows; ++r) {
            for (int32_t k = 0; k < big.output.stride; ++k) {
                const uint8_t value = PixelAt(big.output, 0, r)[k];
                const int32_t x = k / 3;
                if (r >= rectY && r < rectY + rectHeight && x >= rectX && x < rectX + rectWidth) {
                    ASSERT_EQ(value, PixelAt(small.output, 0, r - rectY)[k - rectX * 3])
                        << "row " << r << " byte " << k;
                } else {
                    ASSERT_EQ(value, kGuardByte) << "row " << r << " byte " << k;
                }
            }
        }
    }
}

TEST(MarblesFrameTest, DeclinedRequestsWriteNothing) {
    struct Case {
        const char* what;
        int32_t requestKind;
        bool settings;
        int32_t biWidth, rectWidth, rectHeight;
        float size;
        int32_t result;
    };
    const Case cases[] = {
        {"request kind 1", 1, true, 64, 64, 48, 0.1f, 0},
        {"no settings", 2, false, 64, 64, 48, 0.1f, 0},
        {"empty rectangle", 2, true, 64, 0, 48, 0.1f, 1},
        {"negative height", 2, true, 64, 64, -3, 0.1f, 1},
        // 100000 x 50000 pixels: more than 2^31; declined before any pixel is touched.
        {"area beyond 32 bits", 2, true, 100000, 100000, 50000, 0.1f, 0},
        // The dialog's smallest size on a one-pixel-wide, tall rectangle asks for 100 x 17
        // million marbles: more than any frame may have.
        {"too many marbles", 2, true, 1, 1, 170000, 0.01f, 0},
    };
    for (const Case& c : cases) {
        FrameSet frames = c.rectWidth == 1 ? MakeFrameSet(1, c.rectHeight) : MakeFrameSet(64, 48);
        frames.header.biWidth = c.biWidth;
        MarblesSettings settings = Preset(0);
        settings.size = c.size;
        EffectRequest request = FrameRequest(frames, c.settings ? &settings : nullptr, 0.5f,
                                             {0, 0, c.rectWidth, c.rectHeight});
        request.requestKind = c.requestKind;
        EXPECT_EQ(vxDLLApplyEffect(2, &request, 0), c.result) << c.what;
        for (uint8_t value : frames.output.bytes) ASSERT_EQ(value, kGuardByte) << c.what;
    }
}

TEST(MarblesFrameTest, FramesDependOnlyOnTheirRequest) {
    FrameSet a = MakeFrameSet(140, 90, Pattern::Detail, 4);
    FrameSet b = MakeFrameSet(140, 90, Pattern::Detail, 4);
    ASSERT_EQ(Render(a, Preset(2), 0.6f), 1);
    ASSERT_EQ(Render(b, Preset(3), 0.3f), 1);  // a different frame in between
    ASSERT_EQ(Render(b, Preset(2), 0.6f), 1);
    EXPECT_EQ(a.output.bytes, b.output.bytes);
}

// Frame sizes a user renders, as render width and height.
struct RenderSize {
    int32_t width, height;
};
constexpr RenderSize kCommonSizes[] = {{1920, 1080}, {1280, 720}, {720, 576}, {640, 360},
                                       {320, 240}};

TEST(MarblesFrameTest, BoardSampleEndsOnTheEndPicture) {
    // The half-turn about X brings every marble to about 2 pixels in front of the eye at the
    // end, nearer than its radius: none is drawn. Just before the end only the background is
    // not quite faded in: K = 0.999375 keeps every byte within 1 of the end picture.
    for (const RenderSize& size : kCommonSizes) {
        for (int32_t halfHeight : {0, 1}) {
            const int32_t rows = size.height / (halfHeight + 1);
            FrameSet end = MakeFrameSet(size.width, rows, Pattern::Detail, 12);
            ASSERT_EQ(Render(end, Preset(1), 1.0f, halfHeight), 1);
            EXPECT_TRUE(RectangleEquals(end, end.to))
                << size.width << " x " << size.height << " half height " << halfHeight;
            FrameSet nearEnd = MakeFrameSet(size.width, rows, Pattern::Detail, 12);
            ASSERT_EQ(Render(nearEnd, Preset(1), 0.9995f, halfHeight), 1);
            for (int32_t r = 0; r < rows; ++r) {
                for (int32_t k = 0; k < size.width * 3; ++k) {
                    const size_t at = static_cast<size_t>(r) * nearEnd.output.stride + k;
                    ASSERT_LE(Bits(nearEnd.to)[at] - Bits(nearEnd.output)[at], 1)
                        << size.width << " x " << size.height << " row " << r << " byte " << k;
                    ASSERT_GE(Bits(nearEnd.to)[at] - Bits(nearEnd.output)[at], 0);
                }
            }
        }
    }
}

TEST(MarblesFrameTest, OnePixelMarblesOfAFullHdFrame) {
    // Size 0: one marble per pixel, 2,073,600 marbles, each drawn over at most a 2 x 2 box.
    MarblesSettings settings = Preset(0);
    settings.size = 0.0f;
    FrameSet frames = MakeFrameSet(1920, 1080, Pattern::Detail, 2);
    ASSERT_EQ(Render(frames, settings, 0.6f), 1);
    size_t changed = 0;
    for (uint8_t value : frames.output.bytes) changed += value != kGuardByte;
    EXPECT_GT(changed, frames.output.bytes.size() / 2);
}

}  // namespace
