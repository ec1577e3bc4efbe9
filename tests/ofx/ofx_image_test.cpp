// The OpenFX image conversions: the channel rounding at its edges, and reading and writing
// images of any row order, bounds and window without touching a byte outside them.
#include "ofx_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

TEST(OfxImage, ChannelsRoundToTheNearestByte) {
    struct ShortCase { uint16_t value; uint8_t byte; };
    // One byte step is 257, so the result changes halfway between multiples: 128 / 257 is 0.498
    // and gives 0, 129 / 257 is 0.502 and gives 1. The other pairs sit on the same kind of edge
    // around 1.5 and 254.5.
    for (const ShortCase& c : {ShortCase{0, 0}, {128, 0}, {129, 1}, {385, 1}, {386, 2},
                               {65406, 254}, {65407, 255}, {65535, 255}}) {
        EXPECT_EQ(ShortToByte(c.value), c.byte) << c.value;
    }
    const float inf = std::numeric_limits<float>::infinity();
    struct FloatCase { float value; uint8_t byte; };
    // Not-a-number and everything below zero become 0, and everything above one becomes 255,
    // infinities included. The values close to 0.5 / 255 and 254.5 / 255 check rounding against
    // truncation.
    for (const FloatCase& c : {FloatCase{std::nanf(""), 0}, {-inf, 0}, {-0.5f, 0}, {0.0f, 0},
                               {0.49f / 255, 0}, {0.51f / 255, 1}, {254.51f / 255, 255},
                               {1.0f, 255}, {3.0f, 255}, {inf, 255}}) {
        EXPECT_EQ(FloatToByte(c.value), c.byte) << c.value;
    }
    // What the plug-in writes reads back as the same byte.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(ShortToByte(static_cast<uint16_t>(b * 257)), b);
        EXPECT_EQ(FloatToByte(b / 255.0f), b);
    }
}

TEST(OfxImage, FramesRefuseAreasTheFrameCallCannotTake) {
    ByteFrame frame;
    // An empty width and, next, an inverted one.
    EXPECT_FALSE(AllocateFrame({0, 0, 0, 10}, &frame));
    EXPECT_FALSE(AllocateFrame({5, 5, 4, 10}, &frame));
    // The width is 2^32 - 1, which does not fit a signed 32-bit integer, so the size check must
    // not subtract in 32 bits.
    EXPECT_FALSE(AllocateFrame({INT32_MIN, 0, INT32_MAX, 1}, &frame));
    // Each side fits easily, but at 3 bytes a pixel the frame would take 3 * 2^40 bytes.
    EXPECT_FALSE(AllocateFrame({0, 0, 1 << 20, 1 << 20}, &frame));
    ASSERT_TRUE(AllocateFrame({-3, 2, 4, 5}, &frame));
    EXPECT_EQ(frame.stride, 24);  // 7 pixels, padded to 4 bytes
}

// An 8-bit RGBA image over bounds in a buffer with guard bytes, rows in either order.
struct TestImage {
    std::vector<uint8_t> bytes;
    HostImage image;
};

TestImage MakeImage(PixelRect bounds, bool topDown, uint8_t fill) {
    const int32_t width = bounds.x2 - bounds.x1, height = bounds.y2 - bounds.y1;
    // Eight spare bytes after each row reveal a write that runs past the row's end.
    const int32_t pitch = width * 4 + 8;
    TestImage t{std::vector<uint8_t>(static_cast<size_t>(pitch) * height + 128, fill), {}};
    // data is the first byte of row y1 in both orders. Bounds of 5 by 5 give a pitch of 28:
    // bottom-up starts at byte 64, top-down at 64 + 4 * 28 = 176 and steps back by 28. The 64
    // bytes at either end are guards.
    uint8_t* first = t.bytes.data() + 64 + (topDown ? static_cast<size_t>(pitch) * (height - 1) : 0);
    t.image = {first, topDown ? -pitch : pitch, bounds, PixelDepth::Byte};
    return t;
}

// Coordinates are in the bounds' own system and rowBytes may be negative, hence the signed
// arithmetic. The tests use this to find pixels without the code being tested.
uint8_t* Pixel(TestImage& t, int32_t x, int32_t y) {
    return static_cast<uint8_t*>(t.image.data) +
           static_cast<ptrdiff_t>(y - t.image.bounds.y1) * t.image.rowBytes + (x - t.image.bounds.x1) * 4;
}

TEST(OfxImage, ReadingTakesThePartInsideTheFrameInEitherRowOrder) {
    for (bool topDown : {false, true}) {
        TestImage t = MakeImage({-2, -1, 3, 4}, topDown, 0);
        for (int32_t y = -1; y < 4; ++y) {
            for (int32_t x = -2; x < 3; ++x) {
                uint8_t* p = Pixel(t, x, y);
                // The values differ by column and row and stay within a byte (red 30 to 70, green
                // 99 to 103, blue 14 to 26), so a shifted or flipped read shows up. Alpha is 0, so
                // a read that multiplied by it would turn black.
                p[0] = static_cast<uint8_t>(10 * x + 50), p[1] = static_cast<uint8_t>(y + 100);
                p[2] = static_cast<uint8_t>(x * y + 20), p[3] = 0;
            }
        }
        ByteFrame frame;
        ASSERT_TRUE(AllocateFrame({0, 0, 6, 3}, &frame));  // overlaps x 0..2, y 0..2
        ReadImage(t.image, &frame);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                // The image is RGBA and the frame BGR, so red is expected at index 2.
                const uint8_t* bgr = frame.bits.get() + y * frame.stride + x * 3;
                if (x < 3) {
                    EXPECT_EQ(bgr[2], 10 * x + 50);
                    EXPECT_EQ(bgr[1], y + 100);
                    EXPECT_EQ(bgr[0], x * y + 20);
                } else {
                    EXPECT_EQ(bgr[0] | bgr[1] | bgr[2], 0) << "outside the image stays black";
                }
            }
        }
    }
}

TEST(OfxImage, WritingTouchesOnlyTheWindowInsideTheBounds) {
    ByteFrame frame;
    ASSERT_TRUE(AllocateFrame({0, 0, 8, 6}, &frame));
    std::memset(frame.bits.get(), 0x80, static_cast<size_t>(frame.stride) * 6);
    struct Case { PixelRect bounds; PixelRect window; PixelRect written; };
    // In order: a window inside the bounds, one larger than them, bounds smaller than the frame,
    // and an inverted window that must write nothing.
    const Case cases[] = {
        {{0, 0, 8, 6}, {2, 1, 5, 4}, {2, 1, 5, 4}},
        {{0, 0, 8, 6}, {-100, -100, 100, 100}, {0, 0, 8, 6}},
        {{3, 2, 7, 5}, {0, 0, 8, 6}, {3, 2, 7, 5}},
        {{0, 0, 8, 6}, {6, 4, 2, 1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (bool topDown : {false, true}) {
            TestImage t = MakeImage(c.bounds, topDown, 0x11);
            // Starts from the whole buffer, so guards, row gaps and pixels outside the window are
            // compared too.
            std::vector<uint8_t> expected = t.bytes;
            for (int32_t y = c.written.y1; y < c.written.y2; ++y) {
                for (int32_t x = c.written.x1; x < c.written.x2; ++x) {
                    const size_t at = static_cast<size_t>(Pixel(t, x, y) - t.bytes.data());
                    expected[at] = expected[at + 1] = expected[at + 2] = 0x80;
                    // Alpha is written as opaque, though the frame has no alpha.
                    expected[at + 3] = 255;
                }
            }
            WriteImage(frame, c.window, t.image);
            EXPECT_TRUE(t.bytes == expected) << "window " << c.window.x1 << "," << c.window.y1;
        }
    }
}

}  // namespace
