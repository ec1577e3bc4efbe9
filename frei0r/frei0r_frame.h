// One frei0r frame through the plug-in's frame call: the two RGBA inputs (top row first, no
// padding) become the host frames the exports take (blue, green, red; rows padded to 4 bytes;
// bottom row first), the whole frame is the rectangle, and the output comes back as RGBA with
// opaque alpha. The copies and the frame itself run in bands on the process's frame pool.
#pragma once

#include <cstdint>
#include <vector>

#include "core/frame_call.h"

// The host frames of one frame call.
struct HostFrames {
    int32_t width, height, stride;
    std::vector<uint8_t> from, to, output;
};

// Frames for width x height; false (and empty frames) when the size has no host frame or the
// memory cannot be had.
bool AllocateHostFrames(uint32_t width, uint32_t height, HostFrames* frames);

// Copies rows first .. first + count - 1 (counted from the top) of an RGBA picture into a host
// frame, and back.
void RgbaToHostRows(const uint32_t* rgba, int32_t width, int32_t height, int32_t stride,
                    uint8_t* frame, int32_t first, int32_t count);
void HostRowsToRgba(const uint8_t* frame, int32_t width, int32_t height, int32_t stride,
                    uint32_t* rgba, int32_t first, int32_t count);

// Renders progress of the transition from in1 to in2 with render and the settings record into
// out, in frames (whose size it takes). Should the frame call fail (no work memory), out shows
// in1.
void RenderFrei0rFrame(HostFrames& frames, RenderFrameFunction render, float progress,
                       void* settings, const uint32_t* in1, const uint32_t* in2, uint32_t* out);

// in1 with opaque alpha: what out shows when no frame can be rendered.
void ShowFirstInput(const uint32_t* in1, int64_t pixels, uint32_t* out);
