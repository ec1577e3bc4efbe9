/*
 * Moves pixels between host images and the 24-bit frames the effects work on. AllocateFrame makes
 * a black frame, ReadImage converts a host image into it, and WriteImage converts a finished frame
 * back. Both directions clip to the rectangles involved and then go row by row: the depth picks a
 * template instance once per row, which converts channel by channel. Host images and frames share
 * one pixel coordinate system, so their rectangles can be intersected directly.
 */
#include "ofx_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/frame_request.h"

namespace {

// The pixel must lie within bounds. The offsets are widened before multiplying so large images do
// not overflow int32, and a negative pitch simply steps backwards: with rowBytes -64, the row at
// y1 + 2 starts 128 bytes before data.
uint8_t* PixelAddress(const HostImage& image, int32_t x, int32_t y) {
    return static_cast<uint8_t*>(image.data) +
           (static_cast<ptrdiff_t>(y) - image.bounds.y1) * image.rowBytes +
           (static_cast<ptrdiff_t>(x) - image.bounds.x1) * PixelBytes(image.depth);
}

// For an area starting at (10, 5) with stride 24, pixel (12, 6) is at 24 + 2 x 3 = 30.
size_t FrameOffset(const ByteFrame& frame, int32_t x, int32_t y) {
    return static_cast<size_t>(y - frame.area.y1) * frame.stride +
           static_cast<size_t>(x - frame.area.x1) * 3;
}

uint8_t ByteToByte(uint8_t value) { return value; }

// One row of count RGBA pixels of Channel into blue, green, red bytes.
template <typename Channel, uint8_t (*ToByte)(Channel)>
void ReadRowOf(const uint8_t* from, int32_t count, uint8_t* to) {
    for (int32_t i = 0; i < count; ++i, from += 4 * sizeof(Channel), to += 3) {
        Channel rgba[4];
        // Copying through a local array avoids relying on the row's alignment for 16-bit or float
        // channels.
        std::memcpy(rgba, from, sizeof rgba);
        to[0] = ToByte(rgba[2]);
        to[1] = ToByte(rgba[1]);
        to[2] = ToByte(rgba[0]);
    }
}

// One row of count blue, green, red pixels into RGBA of Channel, alpha opaque.
template <typename Channel, Channel (*FromByte)(uint8_t)>
void WriteRowOf(const uint8_t* from, int32_t count, Channel opaque, uint8_t* to) {
    for (int32_t i = 0; i < count; ++i, from += 3, to += 4 * sizeof(Channel)) {
        const Channel rgba[4] = {FromByte(from[2]), FromByte(from[1]), FromByte(from[0]), opaque};
        std::memcpy(to, rgba, sizeof rgba);
    }
}

// 257 is 65535 / 255, so 255 becomes exactly 65535, and ShortToByte gives back each original byte.
uint16_t ByteToShort(uint8_t value) { return static_cast<uint16_t>(value * 257); }
float ByteToFloat(uint8_t value) { return value / 255.0f; }

void ReadRow(const uint8_t* from, PixelDepth depth, int32_t count, uint8_t* to) {
    switch (depth) {
        case PixelDepth::Byte: return ReadRowOf<uint8_t, ByteToByte>(from, count, to);
        case PixelDepth::Short: return ReadRowOf<uint16_t, ShortToByte>(from, count, to);
        case PixelDepth::Float: return ReadRowOf<float, FloatToByte>(from, count, to);
    }
}

void WriteRow(const uint8_t* from, int32_t count, PixelDepth depth, uint8_t* to) {
    switch (depth) {
        case PixelDepth::Byte: return WriteRowOf<uint8_t, ByteToByte>(from, count, 255, to);
        case PixelDepth::Short: return WriteRowOf<uint16_t, ByteToShort>(from, count, 65535, to);
        case PixelDepth::Float: return WriteRowOf<float, ByteToFloat>(from, count, 1.0f, to);
    }
}

}  // namespace

int32_t PixelBytes(PixelDepth depth) {
    switch (depth) {
        case PixelDepth::Byte: return 4;
        case PixelDepth::Short: return 8;
        case PixelDepth::Float: return 16;
    }
    // Reached only by a value outside the enumerators.
    return 4;
}

PixelRect Intersect(PixelRect a, PixelRect b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
            std::min(a.y2, b.y2)};
}

// Intersect returns reversed edges for rectangles that do not meet, so these count as empty too.
bool IsEmpty(PixelRect rect) { return rect.x2 <= rect.x1 || rect.y2 <= rect.y1; }

bool AllocateFrame(PixelRect area, ByteFrame* frame) {
    if (IsEmpty(area)) return false;
    // Subtracting in 64 bits keeps extreme int32 edges from overflowing.
    const int64_t width = static_cast<int64_t>(area.x2) - area.x1;
    const int64_t height = static_cast<int64_t>(area.y2) - area.y1;
    if (width > INT32_MAX || height > INT32_MAX) return false;
    const int32_t stride = FrameStride(static_cast<int32_t>(width));
    // Testing for 0 first protects the division, which in turn keeps the whole frame within
    // INT32_MAX bytes.
    if (stride == 0 || height > INT32_MAX / stride) return false;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    frame->bits.reset(new (std::nothrow) uint8_t[size]);
    if (frame->bits == nullptr) return false;
    // Areas that ReadImage does not cover stay black because of this.
    std::memset(frame->bits.get(), 0, size);
    frame->area = area;
    frame->stride = stride;
    return true;
}

void ReadImage(const HostImage& image, ByteFrame* frame) {
    const PixelRect part = Intersect(image.bounds, frame->area);
    if (IsEmpty(part) || image.data == nullptr) return;
    for (int32_t y = part.y1; y < part.y2; ++y) {
        ReadRow(PixelAddress(image, part.x1, y), image.depth, part.x2 - part.x1,
                frame->bits.get() + FrameOffset(*frame, part.x1, y));
    }
}

void WriteImage(const ByteFrame& frame, PixelRect window, const HostImage& image) {
    const PixelRect part = Intersect(Intersect(window, frame.area), image.bounds);
    // No overlap or no pixel data leaves the image untouched.
    if (IsEmpty(part) || image.data == nullptr) return;
    for (int32_t y = part.y1; y < part.y2; ++y) {
        WriteRow(frame.bits.get() + FrameOffset(frame, part.x1, y), part.x2 - part.x1, image.depth,
                 PixelAddress(image, part.x1, y));
    }
}

uint8_t ShortToByte(uint16_t value) {
    // Adding 32767, nearly half the divisor, rounds to nearest: 32768 gives 8388607 / 65535 = 128.
    // The largest sum, 16744192, fits in 32 bits.
    return static_cast<uint8_t>((static_cast<uint32_t>(value) * 255 + 32767) / 65535);
}

uint8_t FloatToByte(float value) {
    if (!(value > 0.0f)) return 0;  // not-a-number too
    if (value >= 1.0f) return 255;
    // Adding 0.5 before truncating rounds to nearest: 0.5 gives 128.
    return static_cast<uint8_t>(static_cast<int32_t>(value * 255.0f + 0.5f));
}
