// Frames for exercising the Marbles effect: detailed generated pictures, an output frame
// pre-filled with a guard pattern, and the frame setup or host request of a rectangle.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/frame_request.h"
#include "core/host_records.h"
#include "core/effect_request.h"
#include "marbles_settings.h"

struct TestFrames {
    int32_t width;   // biWidth of every frame
    int32_t rows;    // stored rows of every frame
    int32_t stride;  // bytes per stored row
    std::vector<uint8_t> from, to, output;
    BITMAPINFOHEADER header;
};

// Byte written to every output byte before rendering, so that writes outside a rectangle show.
constexpr uint8_t kGuardByte = 0xA5;

// A picture with gradients, stripes, blocks and pseudo-random noise, different per seed.
inline void FillTestPicture(std::vector<uint8_t>& bytes, int32_t width, int32_t rows,
                            int32_t stride, uint32_t seed) {
    bytes.assign(static_cast<size_t>(stride) * rows, 0);
    uint32_t state = seed * 2654435761u + 12345u;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint32_t noise = state >> 27;  // 0..31
            uint8_t* pixel = &bytes[static_cast<size_t>(r) * stride + static_cast<size_t>(x) * 3];
            const uint32_t block = ((x / 37 + r / 23 + seed) % 5) * 40;
            pixel[0] = static_cast<uint8_t>((x * 255 / (width > 1 ? width - 1 : 1) + noise) & 0xFF);
            pixel[1] = static_cast<uint8_t>((r * 255 / (rows > 1 ? rows - 1 : 1) + block) & 0xFF);
            pixel[2] = static_cast<uint8_t>(((x + 2 * r + seed * 31) % 64 < 32 ? 220 : 30) + noise);
        }
    }
}

inline TestFrames MakeTestFrames(int32_t width, int32_t rows, uint32_t seed = 1) {
    TestFrames frames;
    frames.width = width;
    frames.rows = rows;
    frames.stride = FrameStride(width);
    FillTestPicture(frames.from, width, rows, frames.stride, seed);
    FillTestPicture(frames.to, width, rows, frames.stride, seed + 101);
    frames.output.assign(static_cast<size_t>(frames.stride) * rows, kGuardByte);
    frames.header = MakeFrameHeader(width, rows);
    return frames;
}

// The host's request for the rectangle (rectX, rectY, rectWidth, rectHeight) of frames.
inline EffectRequest MakeRequest(TestFrames& frames, int32_t rectX, int32_t rectY,
                                 int32_t rectWidth, int32_t rectHeight, float progress,
                                 MarblesSettings* settings) {
    return MakeEffectRequest(&frames.header, frames.output.data(), frames.from.data(),
                             frames.to.data(), settings, progress,
                             {rectX, rectY, rectWidth, rectHeight}, 2);
}

// The decoded setup of a whole-frame request.
inline FrameSetup MakeFrameSetup(TestFrames& frames, float progress, MarblesSettings* settings,
                                 bool halfHeight = false) {
    const EffectRequest request =
        MakeRequest(frames, 0, 0, frames.width, frames.rows, progress, settings);
    FrameSetup setup;
    DecodeFrameRequest(&request, halfHeight ? 1 : 0, &setup);
    return setup;
}

inline MarblesSettings Preset(int32_t index) {
    MarblesSettings settings;
    std::memset(&settings, 0, sizeof settings);
    LoadMarblesPreset(&settings, index);
    return settings;
}
