// Decoding of a frame request into the views of its rectangle, shared by both plug-ins.
#pragma once

#include <cstdint>

#include "frame_bands.h"
#include "host_records.h"
#include "image_view.h"

// Bytes per stored row of a 24-bit frame of the given width: 3 * width rounded up to a multiple
// of 4. Widths that give no positive stride within int32 give 0.
int32_t FrameStride(int32_t biWidth);

struct FrameSetup {
    ImageView output;  // the three views share stride, width, height and rowDivisor
    ImageView from;    // the picture shown at progress 0
    ImageView to;      // the picture shown at progress 1
    float progress;
    const void* settings;
    const FrameBands* bands;  // null: the whole rectangle at once on the calling thread
};

enum class FrameDecode {
    Render,   // views are valid, the rectangle has at least one pixel
    Empty,    // a rectangle without pixels: nothing to draw, the call succeeds
    Decline,  // requestKind 1, no settings, or a rectangle that does not fit the frame
};

// Checks the request and fills setup for a Render result. A rectangle must lie within the
// frame's width, start at a non-negative row and have a render height within int32.
FrameDecode DecodeFrameRequest(const EffectRequest* request, int32_t halfHeight,
                               FrameSetup* setup);
