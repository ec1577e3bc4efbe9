/*
 * Fills a guarded buffer with hashed bytes and then paints the pixels over them, so row padding
 * and guards keep known values and equal width, height and seed give equal bytes.
 */
#include "test_pictures.h"

namespace {

// A well-mixed 32-bit hash of three integers.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t c) {
    // Unsigned arithmetic wraps, so the result is the same everywhere; the constants added to b
    // and c keep zero coordinates from cancelling their terms.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

uint8_t ClampByte(int32_t value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

GuardedFrame MakeTestPicture(int32_t width, int32_t height, uint32_t seed) {
    GuardedFrame frame;
    frame.width = width;
    frame.height = height;
    // Rounds three bytes per pixel up to a multiple of 4: width 5 gives 15, then 18 / 4 * 4 = 16.
    frame.stride = (width * 3 + 3) / 4 * 4;  // the host's 24-bit row length
    const size_t frameBytes = static_cast<size_t>(frame.stride) * static_cast<size_t>(height);
    frame.bytes.resize(frameBytes + 2 * kFrameGuardBytes);
    for (size_t i = 0; i < frame.bytes.size(); ++i) {
        frame.bytes[i] = static_cast<uint8_t>(Mix(static_cast<uint32_t>(i), seed, 0xF00Du));
    }
    const int32_t centreX = width / 3 + static_cast<int32_t>(seed % 5);
    const int32_t centreY = height / 2;
    const int32_t radius = (width < height ? width : height) / 4 + 1;
    uint8_t* bits = FrameBits(frame);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = bits + static_cast<size_t>(y) * frame.stride + static_cast<size_t>(x) * 3;
            // Ranges from -16 to 15, so the sums below can leave 0..255 and need clamping.
            const int32_t noise = static_cast<int32_t>(Mix(x, y, seed) & 31) - 16;
            int32_t blue = (x * 255) / (width > 1 ? width - 1 : 1);
            int32_t green = (y * 255) / (height > 1 ? height - 1 : 1);
            int32_t red = ((x ^ y) * 9 + static_cast<int32_t>(seed) * 70) & 255;
            if (((x / 5) + (y / 3) + static_cast<int32_t>(seed)) % 2 == 0) blue = 255 - blue;
            if ((x + 2 * y) % 11 == 0) green = 255 - green;
            const int32_t dx = x - centreX, dy = y - centreY;
            if (dx * dx + dy * dy <= radius * radius) {
                // Seed 1 gives red 101 and green 193; blue keeps its pattern, so the disc still
                // has detail inside.
                red = 40 + static_cast<int32_t>(seed * 61 % 200);
                green = 230 - static_cast<int32_t>(seed * 37 % 180);
            }
            pixel[0] = ClampByte(blue + noise);
            pixel[1] = ClampByte(green + noise);
            pixel[2] = ClampByte(red - noise);
        }
    }
    return frame;
}
