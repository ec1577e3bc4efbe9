// The Cuboids frame driver: clears the rectangle, lays out the grid of boxes, times and turns
// each box and draws it with a depth buffer.
#pragma once

#include <cstdint>

#include "core/frame_request.h"
#include "cuboids_settings.h"
#include "side_strips.h"

// The work memory of one frame: the depth buffer (one float per stored pixel of the
// rectangle) and the strips of the side faces, shared by all boxes.
struct CuboidsFrameMemory {
    float* depth;
    StripScratch strips;
    const FrameBands* bands;  // whose work memory the depth buffer lives in
};

// Takes the work memory for frame (the depth buffer from its bands' work memory); a part that
// cannot be had is null.
CuboidsFrameMemory AllocateCuboidsFrameMemory(const FrameSetup& frame);
void ReleaseCuboidsFrameMemory(CuboidsFrameMemory* memory);

// Renders one frame with the given work memory. The rectangle is cleared to black first. A
// grid without cells leaves it black and returns 1; without a depth buffer the call returns 0
// with the rectangle black; strips that do not fit leave every box undrawn (black, returns 1).
int32_t RenderCuboidsFrameWith(const FrameSetup& frame, const CuboidsSettings& settings,
                               const CuboidsFrameMemory& memory);

// Renders one frame with its own work memory; 1 when drawn, 0 when the depth buffer cannot be
// allocated (the rectangle is then black).
int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& settings);
