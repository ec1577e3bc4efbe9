// The shared test frames: their guard check must see a write just outside a frame, whatever
// the pattern, and the smooth pictures must keep the property the Cuboids tests rely on.
#include "common/test_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_frames::FirstDifference;
using test_frames::GuardsIntact;
using test_frames::MakePicture;
using test_frames::Pattern;
using test_frames::Picture;

// One frame size to try. guardBytes must be at least 1, because the guard test computes guardBytes
// - 1 in unsigned arithmetic, which would wrap at 0.
struct Shape {
    int32_t width, rows, bytesPerPixel;
    size_t guardBytes;
};

const Pattern kPatterns[] = {Pattern::Detail, Pattern::Smooth, Pattern::Hashed, Pattern::Steps,
                             Pattern::Blank};
// With the 1-byte guard of the first shape, the byte just before the frame and the first byte of
// the buffer are both byte 0.
const Shape kShapes[] = {{1, 1, 3, 1}, {7, 5, 3, 64}, {13, 4, 4, 16}, {33, 9, 3, 4096}};

TEST(TestFramesTest, GuardsShowAWriteJustOutsideTheFrameAndRedrawRestoresEveryByte) {
    for (Pattern pattern : kPatterns) {
        for (const Shape& s : kShapes) {
            const Picture fresh =
                MakePicture(s.width, s.rows, pattern, 3, s.bytesPerPixel, s.guardBytes);
            ASSERT_TRUE(GuardsIntact(fresh));
            const size_t frameEnd = s.guardBytes + static_cast<size_t>(fresh.stride) * s.rows;
            // The two bytes that touch the frame catch an overrun by one; the first and last bytes
            // of the buffer show that the check reaches the outer ends of the guards.
            for (size_t at : {s.guardBytes - 1, frameEnd, size_t{0}, fresh.bytes.size() - 1}) {
                Picture picture = fresh;
                // An exclusive or with a nonzero value changes the byte whatever it held, so no
                // pattern can hide the write.
                picture.bytes[at] ^= 0x5A;
                EXPECT_FALSE(GuardsIntact(picture)) << "pattern " << static_cast<int>(pattern)
                                                    << " " << s.width << "x" << s.rows << " byte "
                                                    << at;
                // Taken before Redraw, so that a redraw into a new allocation would show as a
                // different address.
                const uint8_t* before = picture.bytes.data();
                Redraw(picture);
                EXPECT_EQ(picture.bytes.data(), before);  // the same memory
                EXPECT_EQ(FirstDifference(picture, fresh), "");
            }
            // A write inside the frame is no guard's business.
            Picture inside = fresh;
            // The last byte of the last pixel is the pixel byte nearest the end guard, where a
            // check that starts too early would raise a false alarm.
            test_frames::PixelAt(inside, s.width - 1, s.rows - 1)[s.bytesPerPixel - 1] ^= 0x5A;
            EXPECT_TRUE(GuardsIntact(inside));
        }
    }
}

TEST(TestFramesTest, FirstDifferenceNamesTheStoredRowAndColumn) {
    const Picture expected = MakePicture(10, 6, Pattern::Detail, 1);
    Picture actual = expected;
    // Column and row are different numbers, so a message that swapped them would not match below.
    test_frames::PixelAt(actual, 4, 3)[1] ^= 1;
    const std::string difference = FirstDifference(actual, expected);
    EXPECT_NE(difference.find("stored row 3, column 4"), std::string::npos) << difference;
}

// Smooth pictures never fall toward larger columns or rows and rise by at most 1 per pixel.
TEST(TestFramesTest, SmoothPicturesRiseByAtMostOnePerPixel) {
    for (uint32_t seed : {0u, 1u}) {
        // Both sides are longer than 256, so a value that rose at each pixel and wrapped from 255
        // to 0 would show as a step of -255.
        const Picture p = MakePicture(300, 280, Pattern::Smooth, seed);
        for (int32_t row = 0; row < p.rows; ++row) {
            for (int32_t x = 0; x < p.width; ++x) {
                const uint8_t* here = test_frames::PixelAt(p, x, row);
                for (int32_t c = 0; c < 3; ++c) {
                    if (x + 1 < p.width) {
                        // The bytes are promoted to int before the subtraction, so a fall by 1
                        // gives -1 and not 255.
                        const int step = test_frames::PixelAt(p, x + 1, row)[c] - here[c];
                        ASSERT_TRUE(step == 0 || step == 1) << seed << " " << x << "," << row;
                    }
                    if (row + 1 < p.rows) {
                        const int step = test_frames::PixelAt(p, x, row + 1)[c] - here[c];
                        ASSERT_TRUE(step == 0 || step == 1) << seed << " " << x << "," << row;
                    }
                }
            }
        }
    }
}

}  // namespace
