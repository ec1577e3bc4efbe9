// Deterministic 24-bit input pictures with fine detail (gradients, hard edges, a disc, per-pixel
// noise), computed in integer arithmetic so every platform gets the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A frame in the host's layout (bottom-up rows, stride a multiple of 4) with guard bytes before
// and after it, so that writes just outside the frame show up too.
struct GuardedFrame {
    std::vector<uint8_t> bytes;  // guard, stride * height frame bytes, guard
    int32_t width;
    int32_t height;
    int32_t stride;
};

// Large enough to catch a rectangle a few rows or columns before the frame start.
constexpr int32_t kFrameGuardBytes = 4096;

inline uint8_t* FrameBits(GuardedFrame& frame) { return frame.bytes.data() + kFrameGuardBytes; }

// Fills every byte (pixels, row padding and guards) from the picture numbered seed.
GuardedFrame MakeTestPicture(int32_t width, int32_t height, uint32_t seed);
