// The per-frame depth buffer: one float per stored pixel of the render target, row-major with
// `width` entries per stored row. Smaller values lie nearer to the viewer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frame_bands.h"

// Every entry of a fresh depth buffer: farther than anything a box can reach.
constexpr float kDepthFar = 9999.0f;

// A buffer of width * storedRows entries, each kDepthFar, from the work memory of bands (null:
// malloc's); null when either count is not positive, when the byte size does not fit the
// address space, or when memory is short. Released to the same bands.
float* AllocateDepthBuffer(int32_t width, int32_t storedRows, const FrameBands* bands);

// The same buffer with its entries not yet set (each band of a frame sets its own rows with
// FillDepthEntries), null in the same cases.
float* TakeDepthBuffer(int32_t width, int32_t storedRows, const FrameBands* bands);

// Sets count entries from entries on to kDepthFar.
void FillDepthEntries(float* entries, size_t count);
void ReleaseDepthBuffer(float* depth, const FrameBands* bands);
