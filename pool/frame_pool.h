// One small pool of worker threads per process, for the front ends that are ours (the frei0r
// plug-ins, vfxhost, the OpenFX plug-ins): a frame's bands run on the workers and on the
// calling thread at once. Never linked into the Windows plug-ins, whose frame call stays on the
// host's thread.
#pragma once

#include <cstdint>

#include "core/frame_bands.h"

// The environment variable that caps the threads one frame uses (a host that renders several
// frames at once sets it to 1, for instance).
constexpr const char* kThreadsVariable = "MORVAK_THREADS";

// The processors this process may run on (its affinity, as taskset or a container's CPU set
// limits it), else those of the machine; at least 1.
int32_t UsableProcessors();

// Threads one frame may use: the usable processors, at most the variable's value when it holds
// a positive whole number, at least 1.
int32_t FramePoolThreads();

// Runs task(context, 0 .. count - 1) on the pool's workers and the calling thread, and returns
// when all have returned. Tasks are handed out in index order. Without workers (none could be
// started, or one thread is all a frame may use) every task runs on the calling thread.
// Several threads may run tasks through the pool at once.
void RunOnFramePool(int32_t count, void (*task)(void* context, int32_t index), void* context);

// The runner for FrameBands that runs on this pool.
BandRunner FramePoolRunner();

// Bands for one frame on this pool: one a thread, with work memory kept between frames.
FrameBands FramePoolBands();

// Ends the workers and frees the kept work memory (a plug-in about to be unloaded); the next
// run starts them again.
void StopFramePool();
