#include "ofx_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/frame_request.h"

namespace {

uint8_t* PixelAddress(const HostImage& image, int32_t x, int32_t y) {
    return static_cast<uint8_t*>(image.data) +
           (static_cast<ptrdiff_t>(y) - image.bounds.y1) * image.rowBytes +
           (static_cast<ptrdiff_t>(x) - image.bounds.x1) * PixelBytes(image.depth);
}

size_t FrameOffset(const ByteFrame& frame, int32_t x, int32_t y) {
    return static_cast<size_t>(y - frame.area.y1) * frame.stride +
           static_cast<size_t>(x - frame.area.x1) * 3;
}

// Channel index of a row of RGBA pixels at depth as a byte.
uint8_t ChannelByte(const uint8_t* row, PixelDepth depth, int32_t index) {
    switch (depth) {
        case PixelDepth::Short: {
            uint16_t value;
            std::memcpy(&value, row + static_cast<size_t>(index) * 2, sizeof value);
            return ShortToByte(value);
        }
        case PixelDepth::Float: {
            float value;
            std::memcpy(&value, row + static_cast<size_t>(index) * 4, sizeof value);
            return FloatToByte(value);
        }
        case PixelDepth::Byte: break;
    }
    return row[index];
}

// One row of count RGBA pixels into blue, green, red bytes.
void ReadRow(const uint8_t* from, PixelDepth depth, int32_t count, uint8_t* to) {
    for (int32_t i = 0; i < count; ++i, to += 3) {
        for (int32_t c = 0; c < 3; ++c) to[2 - c] = ChannelByte(from, depth, i * 4 + c);
    }
}

// One row of count blue, green, red pixels into RGBA with alpha opaque.
void WriteRow(const uint8_t* from, int32_t count, PixelDepth depth, uint8_t* to) {
    for (int32_t i = 0; i < count; ++i, from += 3) {
        const uint8_t rgb[3] = {from[2], from[1], from[0]};
        switch (depth) {
            case PixelDepth::Byte:
                std::memcpy(to + i * 4, rgb, 3);
                to[i * 4 + 3] = 255;
                break;
            case PixelDepth::Short: {
                const uint16_t values[4] = {static_cast<uint16_t>(rgb[0] * 257),
                                            static_cast<uint16_t>(rgb[1] * 257),
                                            static_cast<uint16_t>(rgb[2] * 257), 65535};
                std::memcpy(to + i * 8, values, sizeof values);
                break;
            }
            case PixelDepth::Float: {
                const float values[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
                std::memcpy(to + i * 16, values, sizeof values);
                break;
            }
        }
    }
}

}  // namespace

int32_t PixelBytes(PixelDepth depth) {
    switch (depth) {
        case PixelDepth::Byte: return 4;
        case PixelDepth::Short: return 8;
        case PixelDepth::Float: return 16;
    }
    return 4;
}

PixelRect Intersect(PixelRect a, PixelRect b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
            std::min(a.y2, b.y2)};
}

bool IsEmpty(PixelRect rect) { return rect.x2 <= rect.x1 || rect.y2 <= rect.y1; }

bool AllocateFrame(PixelRect area, ByteFrame* frame) {
    if (IsEmpty(area)) return false;
    const int64_t width = static_cast<int64_t>(area.x2) - area.x1;
    const int64_t height = static_cast<int64_t>(area.y2) - area.y1;
    if (width > INT32_MAX || height > INT32_MAX) return false;
    const int32_t stride = FrameStride(static_cast<int32_t>(width));
    if (stride == 0 || height > INT32_MAX / stride) return false;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    frame->bits.reset(new (std::nothrow) uint8_t[size]);
    if (frame->bits == nullptr) return false;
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
    if (IsEmpty(part) || image.data == nullptr) return;
    for (int32_t y = part.y1; y < part.y2; ++y) {
        WriteRow(frame.bits.get() + FrameOffset(frame, part.x1, y), part.x2 - part.x1, image.depth,
                 PixelAddress(image, part.x1, y));
    }
}

uint8_t ShortToByte(uint16_t value) {
    return static_cast<uint8_t>((static_cast<uint32_t>(value) * 255 + 32767) / 65535);
}

uint8_t FloatToByte(float value) {
    if (!(value > 0.0f)) return 0;  // not-a-number too
    if (value >= 1.0f) return 255;
    return static_cast<uint8_t>(static_cast<int32_t>(value * 255.0f + 0.5f));
}
