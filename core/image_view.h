// The plug-ins' view of one frame's rectangle: render pixel (x, y) lies at
// bits + (y / rowDivisor) * stride + x * bytesPerPixel.
#pragma once

#include <cstddef>
#include <cstdint>

struct ImageView {
    uint8_t* bits;          // the rectangle's stored row 0, column 0
    int32_t bytesPerPixel;  // 3 for the host's frames
    int32_t stride;         // bytes from one stored row to the next
    int32_t width;          // pixels
    int32_t height;         // render rows
    int32_t rowDivisor;     // 1, or 2 when each stored row stands for two render rows
};

// Address of render pixel (x, y), computed without 32-bit overflow.
inline uint8_t* PixelAt(const ImageView& view, int32_t x, int32_t y) {
    return view.bits + static_cast<ptrdiff_t>(y / view.rowDivisor) * view.stride +
           static_cast<ptrdiff_t>(x) * view.bytesPerPixel;
}
