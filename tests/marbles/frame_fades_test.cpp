// The two frame-wide passes against their per-byte formulas, for every byte value.
#include "frame_fades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/numeric.h"

namespace {

// Truncation comes before the clamp: 255 * 1.5 = 382.5 becomes 382 and then 255, and a negative
// product ends at 0.
int32_t ExpectedByte(double value) {
    const int32_t v = TruncToInt32(value);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A view over rows of bytes: 257 pixels per row (771 bytes, padded to 772) so that the SSE2
// blocks and the per-byte tail both run; every byte value appears in each row.
struct Picture {
    std::vector<uint8_t> bytes;
    // The view points into the buffer of bytes. Moving a Picture keeps that buffer, but a copy's
    // view would still point at the original's bytes.
    ImageView view;
};

Picture MakePicture(int32_t rows, int32_t rowDivisor, uint32_t seed) {
    Picture picture;
    const int32_t width = 257, stride = 772;
    // The guard row and the padding byte at the end of each row keep 0x5A, so a pass that writes
    // outside the pixels is noticed.
    picture.bytes.assign(static_cast<size_t>(stride) * (rows + 1), 0x5A);  // + a guard row
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t k = 0; k < width * 3; ++k) {
            // The factor 7 is odd, so 256 consecutive values of k give 256 different bytes, and
            // the 771 bytes of a row go round three times.
            picture.bytes[static_cast<size_t>(r) * stride + k] =
                static_cast<uint8_t>((k * 7 + r * 13 + seed) & 0xFF);
        }
    }
    // The height counts render rows, not stored ones: 4 rows with a divisor of 2 give a height of
    // 8 over 4 stored rows.
    picture.view = ImageView{picture.bytes.data(), 3, stride, width, rows * rowDivisor, rowDivisor};
    return picture;
}

TEST(FadeBackgroundTest, EveryByteIsTruncatedProductForManyFactors) {
    std::vector<float> factors = {0.0f,
                                  -0.0f,
                                  1.0f,
                                  0.5f,
                                  0.875f,
                                  0.375f,
                                  0.75f,
                                  1e-3f,
                                  1e-7f,
                                  1e-30f,
                                  std::nextafter(1.0f, 0.0f),
                                  std::nextafter(0.5f, 0.0f),
                                  std::numeric_limits<float>::denorm_min(),
                                  1.5f,
                                  255.0f,
                                  -0.25f,
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
    // 3999 evenly spaced fractions cover the range between 0 and 1; the next loop halves 0.7 down
    // to about 8e-8 to cover small factors.
    for (int32_t i = 1; i < 4000; ++i) factors.push_back(static_cast<float>(i) / 4001.0f);
    for (int32_t i = 0; i < 24; ++i) factors.push_back(std::ldexp(0.7f, -i));
    const Picture background = MakePicture(3, 1, 11);
    for (float factor : factors) {
        // A fresh output for each factor, with a seed other than the background's, keeps an
        // earlier result from hiding a byte that was not written.
        Picture output = MakePicture(3, 1, 99);
        FadeBackground(output.view, background.view, factor);
        for (size_t i = 0; i < output.bytes.size(); ++i) {
            // Byte 771 of each row is padding and everything from 3 * 772 on is the guard row.
            const bool inside = i < 3 * 772 && i % 772 < 771;
            const int32_t expected =
                inside ? ExpectedByte(background.bytes[i] * static_cast<double>(factor)) : 0x5A;
            ASSERT_EQ(output.bytes[i], expected) << "factor " << factor << " byte " << i;
        }
    }
}

TEST(CrossFadeTest, EveryBytePairFollowsTheFormulaOncePerStoredPixel) {
    // One table serves every call and is not cleared in between, so the results must not depend on
    // what an earlier factor left in it.
    std::vector<uint8_t> table(kCrossFadeTableSize);
    for (float factor :
         {0.0f, 0.25f, 0.7142857f, 1.0f, 1.3f, -0.5f, std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()}) {
        // With a divisor of 2, fading once per render row would fade each stored pixel twice. For
        // source 100, output 200 and factor 0.25 that gives 106 instead of 125.
        for (int32_t rowDivisor : {1, 2}) {
            const Picture source = MakePicture(4, rowDivisor, 3);
            Picture output = MakePicture(4, rowDivisor, 200);
            // CrossFade reads and overwrites the output, so the formula needs the bytes from
            // before the call.
            const std::vector<uint8_t> before = output.bytes;
            CrossFade(output.view, source.view, factor, table.data());
            for (size_t i = 0; i < output.bytes.size(); ++i) {
                const bool inside = i < 4 * 772 && i % 772 < 771;
                const int32_t s = source.bytes[i], o = before[i];
                const int32_t expected =
                    inside ? ExpectedByte(s + factor * static_cast<double>(o - s)) : o;
                ASSERT_EQ(output.bytes[i], expected) << "factor " << factor << " byte " << i;
            }
        }
    }
}

}  // namespace
