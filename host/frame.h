// A frame as the editor hands it to a plug-in: 24-bit pixels in the byte order blue, green,
// red, each row padded to a multiple of 4 bytes, stored row 0 the bottom row of the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Frame {
    int32_t width = 0;
    int32_t height = 0;  // stored rows
    int32_t stride = 0;  // bytes per stored row
    std::vector<uint8_t> bits;
};

// A black frame of the given size.
Frame MakeFrame(int32_t width, int32_t height);

// First byte of stored row r (0 = bottom).
inline uint8_t* StoredRow(Frame& frame, int32_t r) {
    return frame.bits.data() + static_cast<ptrdiff_t>(r) * frame.stride;
}
inline const uint8_t* StoredRow(const Frame& frame, int32_t r) {
    return frame.bits.data() + static_cast<ptrdiff_t>(r) * frame.stride;
}

// First byte of picture row t counted from the top.
inline uint8_t* PictureRow(Frame& frame, int32_t t) { return StoredRow(frame, frame.height - 1 - t); }
inline const uint8_t* PictureRow(const Frame& frame, int32_t t) {
    return StoredRow(frame, frame.height - 1 - t);
}

// True when both frames have the same size and the same pixels (padding bytes ignored).
bool SamePixels(const Frame& a, const Frame& b);
