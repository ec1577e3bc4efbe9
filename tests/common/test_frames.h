// Frames for the tests: pictures in the host's layout (rows padded to 4 bytes, row 0 the
// bottom row) of any size and bytes per pixel, filled with a deterministic pattern computed in
// integer arithmetic, so that every platform gets the same bytes. Each picture sits between two
// guard regions whose bytes are known, so that a write outside the frame shows. A frame set is
// the three frames of one request (from, to, output) and its header; the host's requests on it
// cover the whole frame, a rectangle, and the decoded setup with or without halfHeight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/effect_request.h"
#include "core/frame_request.h"
#include "core/host_records.h"

namespace test_frames {

enum class Pattern {
    Detail,  // gradients, stripes, blocks and per-pixel noise; a different picture per seed
    Smooth,  // ramps that never fall toward larger columns or rows and rise by at most 1 per
             // pixel, so any blend of neighbouring pixels stays within 1 of each; the seed's
             // parity chooses one of two pictures
    Hashed,  // every byte hashed from its place (guards and row padding too), then gradients,
             // checks and a disc with noise over the pixels
    Steps,   // a distinct colour in every pixel, stepping evenly along columns and rows
    Blank,   // every byte the guard byte, so that any byte written shows
};

// What the guard regions hold (but those of Hashed pictures, hashed like the rest).
constexpr uint8_t kGuardByte = 0xA5;
// Guard bytes before and after a picture unless asked otherwise.
constexpr size_t kGuardBytes = 64;
// Large enough to catch a rectangle a few rows or columns before the frame start.
constexpr size_t kWideGuardBytes = 4096;
// The seed of a frame set's to picture is its from picture's plus this.
constexpr uint32_t kToSeedStep = 101;

struct Picture {
    std::vector<uint8_t> bytes;  // guardBytes, stride * rows frame bytes, guardBytes
    int32_t width, rows;         // pixels per row, stored rows
    int32_t bytesPerPixel;
    int32_t stride;              // bytes per stored row: a multiple of 4
    size_t guardBytes;
    Pattern pattern;
    uint32_t seed;
};

// A picture of width x rows pixels of bytesPerPixel bytes (3: blue, green, red; the channels
// past the third hold noise) between two guard regions of guardBytes each.
Picture MakePicture(int32_t width, int32_t rows, Pattern pattern, uint32_t seed,
                    int32_t bytesPerPixel = 3, size_t guardBytes = kGuardBytes);

// True when every guard byte still holds what MakePicture wrote there.
bool GuardsIntact(const Picture& picture);

// Every byte back to what MakePicture wrote, in the same memory (requests keep pointing at it).
void Redraw(Picture& picture);

// Where actual first differs from expected (same shape), as "byte n (stored row r, column c):
// a instead of e" with n counted from the first frame byte; "" when every byte, guards too,
// is the same.
std::string FirstDifference(const Picture& actual, const Picture& expected);

inline uint8_t* Bits(Picture& picture) { return picture.bytes.data() + picture.guardBytes; }
inline const uint8_t* Bits(const Picture& picture) {
    return picture.bytes.data() + picture.guardBytes;
}

// First byte of pixel x of stored row row.
inline uint8_t* PixelAt(Picture& picture, int32_t x, int32_t row) {
    return Bits(picture) + static_cast<size_t>(row) * picture.stride +
           static_cast<size_t>(x) * picture.bytesPerPixel;
}
inline const uint8_t* PixelAt(const Picture& picture, int32_t x, int32_t row) {
    return Bits(picture) + static_cast<size_t>(row) * picture.stride +
           static_cast<size_t>(x) * picture.bytesPerPixel;
}

// The three 24-bit frames of a request and their header.
struct FrameSet {
    BITMAPINFOHEADER header;
    Picture from, to, output;  // output: Blank
};

// from: pattern with seed; to: pattern with seed + kToSeedStep.
FrameSet MakeFrameSet(int32_t width, int32_t rows, Pattern pattern = Pattern::Detail,
                      uint32_t seed = 1, size_t guardBytes = kGuardBytes);

// True when the guards of all three frames are intact.
bool GuardsIntact(const FrameSet& frames);

// The host's request to render rect of the frames.
inline EffectRequest FrameRequest(FrameSet& frames, void* settings, float progress,
                                  RequestRectangle rect) {
    return MakeEffectRequest(&frames.header, Bits(frames.output), Bits(frames.from),
                             Bits(frames.to), settings, progress, rect, 0);
}

// The host's request to render the whole frames.
inline EffectRequest FrameRequest(FrameSet& frames, void* settings, float progress) {
    const RequestRectangle whole{0, 0, frames.output.width, frames.output.rows};
    return FrameRequest(frames, settings, progress, whole);
}

// The frame setup the exports hand to the effect for request with halfHeight; all zero when
// the request would not be rendered.
inline FrameSetup DecodedSetup(const EffectRequest& request, int32_t halfHeight) {
    FrameSetup setup{};
    if (DecodeFrameRequest(&request, halfHeight, &setup) != FrameDecode::Render) {
        std::memset(&setup, 0, sizeof setup);
    }
    return setup;
}

}  // namespace test_frames
