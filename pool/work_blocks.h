// The work memory the pool's frames keep between frames (frame_bands.h): blocks given back are
// kept, up to a bound, and handed out again to frames that ask for at most as much, so a front
// end that renders frame after frame touches the same pages instead of faulting in fresh ones.
// Safe to use from several threads at once.
#pragma once

#include <cstddef>

#include "core/frame_bands.h"

// Blocks kept at most, and their bytes at most together.
constexpr size_t kKeptBlocks = 32;
constexpr size_t kKeptBytes = size_t{256} << 20;

// The keeper for FrameBands::memory.
WorkMemory KeptWorkMemory();

// Bytes of the blocks kept now.
size_t KeptWorkMemoryBytes();

// Frees every block kept (a plug-in about to be unloaded).
void FreeKeptWorkMemory();
