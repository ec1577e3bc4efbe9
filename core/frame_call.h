// The one frame call behind every front end: the Windows exports' vxDLLApplyEffect, the
// frei0r and OpenFX plug-ins and the tests all render a request through it.
#pragma once

#include <cstdint>

#include "host_records.h"
#include "frame_request.h"

using RenderFrameFunction = int32_t (*)(const FrameSetup& frame);

// Renders request with render in the plug-ins' floating-point state: 0 for a declined request
// or a frame without work memory, 1 for a drawn (or empty) rectangle.
int32_t RenderEffectRequest(RenderFrameFunction render, const EffectRequest* request,
                            int32_t halfHeight);

// The same frame drawn in bands (frame_bands.h), perhaps on several threads: the same pixels.
// Null bands: as RenderEffectRequest. For the front ends that are ours, not the Windows exports.
int32_t RenderEffectRequestInBands(RenderFrameFunction render, const EffectRequest* request,
                                   int32_t halfHeight, const FrameBands* bands);
