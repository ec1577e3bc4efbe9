/*
 * Builds pictures that depend only on their size, pattern, seed and guard length. MakePicture
 * fills the whole buffer from BackgroundByte, then a draw function writes the pixels over it,
 * leaving guards and row padding as filled. Since BackgroundByte can be computed again for any
 * index, GuardsIntact needs no saved copy, and Redraw rebuilds a picture from the parameters
 * stored in it. Those fields must stay as MakePicture set them: a changed seed would make the
 * untouched guards of a Hashed picture look damaged.
 */
#include "test_frames.h"

#include <algorithm>

namespace test_frames {
namespace {

// A well-mixed 32-bit hash of three integers.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// What a Hashed picture holds at index i of its bytes before the pixels are drawn.
uint8_t HashedByte(size_t i, uint32_t seed) {
    return static_cast<uint8_t>(Mix(static_cast<uint32_t>(i), seed, 0xF00Du));
}

uint8_t ClampByte(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Only the upper end is capped, as DrawSmooth passes no negative value; stopping at 255 instead of
// wrapping to 0 keeps its ramps from falling.
uint8_t Ramp(int32_t value) { return static_cast<uint8_t>(std::min(value, 255)); }

// The last column or row as the divisor of a gradient over count of them.
int32_t Span(int32_t count) { return count > 1 ? count - 1 : 1; }

void DrawDetail(Picture& picture) {
    const uint32_t seed = picture.seed;
    uint32_t state = seed * 2654435761u + 12345u;
    for (int32_t r = 0; r < picture.rows; ++r) {
        for (int32_t x = 0; x < picture.width; ++x) {
            // One generator runs on across the whole picture, so a pixel's noise depends on how
            // many pixels came before it; swapping the loops would change the bytes.
            state = state * 1664525u + 1013904223u;
            const uint32_t noise = state >> 27;  // 0..31
            const uint32_t block = ((x / 37 + r / 23 + seed) % 5) * 40;
            uint8_t* pixel = PixelAt(picture, x, r);
            // The sum may wrap: a last column of 255 with noise 31 gives 286, stored as 30.
            pixel[0] = static_cast<uint8_t>((x * 255 / Span(picture.width) + noise) & 0xFF);
            pixel[1] = static_cast<uint8_t>((r * 255 / Span(picture.rows) + block) & 0xFF);
            pixel[2] = static_cast<uint8_t>(((x + 2 * r + seed * 31) % 64 < 32 ? 220 : 30) + noise);
        }
    }
}

void DrawSmooth(Picture& picture) {
    const int32_t which = static_cast<int32_t>(picture.seed & 1);
    for (int32_t r = 0; r < picture.rows; ++r) {
        for (int32_t x = 0; x < picture.width; ++x) {
            uint8_t* pixel = PixelAt(picture, x, r);
            // An odd seed gives the pixel at x 10, r 4 the values 45, 72 and 26. No divisor is
            // smaller than the factor on x or r, so one pixel further adds at most 1.
            pixel[0] = Ramp(x / (1 + which) + 40 * which);
            pixel[1] = Ramp(r / (1 + which) + 70 * which);
            pixel[2] = Ramp((x + (1 + which) * r) / 3 + 20 * which);
        }
    }
}

void DrawHashed(Picture& picture) {
    const int32_t seed = static_cast<int32_t>(picture.seed);
    const int32_t width = picture.width, height = picture.rows;
    const int32_t centreX = width / 3 + static_cast<int32_t>(picture.seed % 5);
    const int32_t centreY = height / 2;
    const int32_t radius = std::min(width, height) / 4 + 1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // From -16 to 15, so the sums stored below can leave 0..255 and need ClampByte.
            const int32_t noise = static_cast<int32_t>(Mix(x, y, picture.seed) & 31) - 16;
            int32_t blue = (x * 255) / Span(width);
            int32_t green = (y * 255) / Span(height);
            int32_t red = ((x ^ y) * 9 + seed * 70) & 255;
            if (((x / 5) + (y / 3) + seed) % 2 == 0) blue = 255 - blue;
            if ((x + 2 * y) % 11 == 0) green = 255 - green;
            const int32_t dx = x - centreX, dy = y - centreY;
            // Inside the disc red is 40..239 and green 51..230 before noise, whatever the
            // gradients gave; blue keeps its checks.
            if (dx * dx + dy * dy <= radius * radius) {
                red = 40 + static_cast<int32_t>(picture.seed * 61 % 200);
                green = 230 - static_cast<int32_t>(picture.seed * 37 % 180);
            }
            uint8_t* pixel = PixelAt(picture, x, y);
            pixel[0] = ClampByte(blue + noise);
            pixel[1] = ClampByte(green + noise);
            pixel[2] = ClampByte(red - noise);
        }
    }
}

void DrawSteps(Picture& picture) {
    const uint32_t seed = picture.seed;
    for (int32_t r = 0; r < picture.rows; ++r) {
        for (int32_t x = 0; x < picture.width; ++x) {
            uint8_t* pixel = PixelAt(picture, x, r);
            // The factors 7 and 11 are odd, so blue repeats only after 256 columns and green only
            // after 256 rows.
            pixel[0] = static_cast<uint8_t>(x * 7 + seed * 31);
            pixel[1] = static_cast<uint8_t>(r * 11 + seed * 17);
            pixel[2] = static_cast<uint8_t>((x + r) * 5 + seed);
        }
    }
}

// Noise in the channels past the third (the alpha of a 4-byte picture, which effects ignore).
void DrawExtraChannels(Picture& picture) {
    for (int32_t r = 0; r < picture.rows; ++r) {
        for (int32_t x = 0; x < picture.width; ++x) {
            uint8_t* pixel = PixelAt(picture, x, r);
            // Does nothing for 3-byte pictures; adding c to the seed gives each extra channel its
            // own noise.
            for (int32_t c = 3; c < picture.bytesPerPixel; ++c) {
                pixel[c] = static_cast<uint8_t>(Mix(x, r, picture.seed + c) >> 24);
            }
        }
    }
}

// What MakePicture writes at index i of the bytes before the pixels are drawn.
uint8_t BackgroundByte(const Picture& picture, size_t i) {
    if (picture.pattern == Pattern::Hashed) return HashedByte(i, picture.seed);
    if (picture.pattern == Pattern::Blank) return kGuardByte;
    const bool guard = i < picture.guardBytes || i >= picture.bytes.size() - picture.guardBytes;
    return guard ? kGuardByte : 0;  // row padding 0
}

}  // namespace

Picture MakePicture(int32_t width, int32_t rows, Pattern pattern, uint32_t seed,
                    int32_t bytesPerPixel, size_t guardBytes) {
    Picture picture;
    picture.width = width;
    picture.rows = rows;
    picture.bytesPerPixel = bytesPerPixel;
    // Rounds up to a multiple of 4: 5 pixels of 3 bytes take 15 bytes, so the stride is 18 / 4 * 4
    // = 16 with one byte of padding.
    picture.stride = (width * bytesPerPixel + 3) / 4 * 4;
    picture.guardBytes = guardBytes;
    picture.pattern = pattern;
    picture.seed = seed;
    picture.bytes.resize(static_cast<size_t>(picture.stride) * static_cast<size_t>(rows) +
                         2 * guardBytes);
    // Must follow the resize, because BackgroundByte finds the rear guard from the size of bytes.
    for (size_t i = 0; i < picture.bytes.size(); ++i) picture.bytes[i] = BackgroundByte(picture, i);
    switch (pattern) {
        case Pattern::Detail: DrawDetail(picture); break;
        case Pattern::Smooth: DrawSmooth(picture); break;
        case Pattern::Hashed: DrawHashed(picture); break;
        case Pattern::Steps: DrawSteps(picture); break;
        // Leaves before DrawExtraChannels, which would overwrite guard bytes in the pixels of a
        // 4-byte picture.
        case Pattern::Blank: return picture;
    }
    DrawExtraChannels(picture);
    return picture;
}

bool GuardsIntact(const Picture& picture) {
    const size_t size = picture.bytes.size();
    // Compares one byte from each end per step; row padding is not checked, and without guard
    // bytes the result is true.
    for (size_t i = 0; i < picture.guardBytes; ++i) {
        if (picture.bytes[i] != BackgroundByte(picture, i) ||
            picture.bytes[size - 1 - i] != BackgroundByte(picture, size - 1 - i)) {
            return false;
        }
    }
    return true;
}

void Redraw(Picture& picture) {
    const Picture fresh = MakePicture(picture.width, picture.rows, picture.pattern, picture.seed,
                                      picture.bytesPerPixel, picture.guardBytes);
    std::copy(fresh.bytes.begin(), fresh.bytes.end(), picture.bytes.begin());  // in place
}

std::string FirstDifference(const Picture& actual, const Picture& expected) {
    if (actual.bytes.size() != expected.bytes.size()) return "pictures of different sizes";
    for (size_t i = 0; i < actual.bytes.size(); ++i) {
        if (actual.bytes[i] != expected.bytes[i]) {
            // Signed, because a difference in the front guard lies before the frame: index 60 with
            // 64 guard bytes is byte -4. With stride 16 and 3-byte pixels, byte 37 is row 2,
            // column 5 / 3 = 1.
            const int64_t offset =
                static_cast<int64_t>(i) - static_cast<int64_t>(actual.guardBytes);
            return "byte " + std::to_string(offset) + " (stored row " +
                   std::to_string(offset / actual.stride) + ", column " +
                   std::to_string(offset % actual.stride / actual.bytesPerPixel) + "): " +
                   std::to_string(actual.bytes[i]) + " instead of " +
                   std::to_string(expected.bytes[i]);
        }
    }
    return "";
}

FrameSet MakeFrameSet(int32_t width, int32_t rows, Pattern pattern, uint32_t seed,
                      size_t guardBytes) {
    // kToSeedStep is odd, so with Smooth the from and to pictures have seeds of different parity
    // and never show the same ramps.
    return FrameSet{MakeFrameHeader(width, rows),
                    MakePicture(width, rows, pattern, seed, 3, guardBytes),
                    MakePicture(width, rows, pattern, seed + kToSeedStep, 3, guardBytes),
                    MakePicture(width, rows, Pattern::Blank, 0, 3, guardBytes)};
}

bool GuardsIntact(const FrameSet& frames) {
    return GuardsIntact(frames.from) && GuardsIntact(frames.to) && GuardsIntact(frames.output);
}

}  // namespace test_frames
