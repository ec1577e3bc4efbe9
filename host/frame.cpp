/*
 * Allocates black frames with padded rows and compares frames by their pixels.
 */
#include "frame.h"

#include <cstring>

#include "core/frame_request.h"

Frame MakeFrame(int32_t width, int32_t height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.stride = FrameStride(width);
    frame.bits.assign(static_cast<size_t>(frame.stride) * static_cast<size_t>(height), 0);
    return frame;
}

bool SamePixels(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int32_t r = 0; r < a.height; ++r) {
        // Only width * 3 bytes count: at width 10 that is 30 of the 32 stored.
        if (std::memcmp(StoredRow(a, r), StoredRow(b, r), static_cast<size_t>(a.width) * 3) != 0) {
            return false;
        }
    }
    return true;
}
