// The Marbles frame driver: background fade, the grid of marbles, their motion, depth order
// and drawing, and the cross-fade near the start.
#pragma once

#include <cstdint>

#include "core/frame_request.h"
#include "marbles_settings.h"

// Renders one frame; 1 when drawn, 0 when the marble arrays cannot be allocated (the output
// is then untouched).
int32_t RenderMarblesFrame(const FrameSetup& frame, const MarblesSettings& settings);
