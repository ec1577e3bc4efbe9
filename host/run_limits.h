// What a run may take, decided before anything is read or rendered: whether frames of the size
// can be written at all as the chosen output, how many threads render, and how many frames may
// be in flight at once, bounded by the threads and by memory.
#pragma once

#include <cstdint>
#include <string>

#include "output_sink.h"

struct RunLimits {
    int32_t threads;         // render threads
    int64_t framesInFlight;  // frames submitted and not yet written, at most
};

// Render threads may be at most this many a core; more only take memory.
constexpr int32_t kMaxThreadsPerCore = 4;

// Fails when frames of width x height cannot be written to output as kind (a contact sheet of
// sheetFrames frames, sheetColumns a row) or the frames a run must hold exceed the memory the
// program may use. Caps the thread option at kMaxThreadsPerCore a core, with a warning, and
// keeps the frames in flight within a quarter of that memory.
RunLimits PlanRunLimits(OutputKind kind, const std::string& output, int32_t width, int32_t height,
                        int32_t threadOption, int64_t sheetFrames, int32_t sheetColumns);

// Bytes of memory the program may use: the machine's memory, or less where a resource limit
// says so.
int64_t UsableMemory();
