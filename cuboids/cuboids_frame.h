// The Cuboids frame driver: clears the rectangle, lays out the grid of boxes, times and turns
// each box and draws it with a depth buffer.
#pragma once

#include <cstdint>

#include "core/frame_request.h"
#include "cuboids_settings.h"

// Renders one frame; 1 when drawn, 0 when the depth buffer cannot be allocated (the rectangle
// is then black).
int32_t RenderCuboidsFrame(const FrameSetup& frame, const CuboidsSettings& settings);
