// The OpenFX images a host hands over (packed RGBA of 8-bit, 16-bit or float channels, rows
// from the bottom up at a row pitch that may be negative) and the effects' 24-bit frames.
// Channels become bytes for the frame call and bytes become channels again:
//   16-bit: byte = round(value x 255 / 65535), value = byte x 257
//   float:  byte = round(clamp(value, 0, 1) x 255), not-a-number as 0; value = byte / 255
// Alpha is not read; the output's alpha is opaque (255, 65535 or 1.0).
#pragma once

#include <cstdint>
#include <memory>

enum class PixelDepth { Byte, Short, Float };

// Bytes of one RGBA pixel at depth: 4, 8 or 16.
int32_t PixelBytes(PixelDepth depth);

// Pixel coordinates of a rectangle: x1 <= x < x2, y1 <= y < y2 (OfxRectI).
struct PixelRect {
    int32_t x1, y1, x2, y2;
};

// One host image: pixel (x, y) of bounds lies at data + (y - y1) x rowBytes + (x - x1) x pixel.
struct HostImage {
    void* data;
    int32_t rowBytes;  // negative for rows stored from the top down
    PixelRect bounds;
    PixelDepth depth;
};

// The overlap of two rectangles; empty (x2 <= x1 or y2 <= y1) when they do not meet.
PixelRect Intersect(PixelRect a, PixelRect b);
bool IsEmpty(PixelRect rect);

// A 24-bit frame over area (blue, green, red; stored row 0 = area's bottom row y1; rows
// padded to a multiple of 4 bytes), as the frame call takes it.
struct ByteFrame {
    PixelRect area;
    int32_t stride;
    std::unique_ptr<uint8_t[]> bits;
};

// A black frame over area; false when the area is empty, too large for the frame call or the
// memory is missing (allocated without exceptions: the Windows build has none).
bool AllocateFrame(PixelRect area, ByteFrame* frame);

// Converts the part of image that lies in frame.area into the frame; the rest stays as it is.
void ReadImage(const HostImage& image, ByteFrame* frame);

// Converts window (clipped to the frame's area and the image's bounds) of the frame into the
// image, alpha opaque. Nothing outside that window is written.
void WriteImage(const ByteFrame& frame, PixelRect window, const HostImage& image);

// The channel conversions named above.
uint8_t ShortToByte(uint16_t value);
uint8_t FloatToByte(float value);
