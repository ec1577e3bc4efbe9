// A frame drawn in bands of stored rows, perhaps on several threads at once: the front ends
// that are ours (the frei0r plug-ins, vfxhost) hand a runner; the effects split the rectangle
// and give every band exactly the bytes the whole-frame call gives there.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs task(context, 0) .. task(context, count - 1), perhaps several at once, and returns when
// every one has returned. Tasks taken in index order: a task may wait for a lower one.
struct BandRunner {
    void (*run)(void* pool, int32_t count, void (*task)(void* context, int32_t index),
                void* context);
    void* pool;
};

// Blocks of work memory kept from frame to frame. A frame's work memory taken fresh from the
// system every time costs a page fault for every page it touches, far more than the drawing
// into it on some machines; a front end that draws many frames keeps the blocks instead.
struct WorkMemory {
    // A block of at least bytes (its size in *size), not cleared; null when memory is short.
    void* (*take)(void* keeper, size_t bytes, size_t* size);
    void (*give)(void* keeper, void* block);  // a block from take, or null
    void* keeper;
};

struct FrameBands {
    int32_t count;      // bands wanted; at most one a stored row of the rectangle is used
    BandRunner runner;  // a null run: the bands one after another on the calling thread
    // The first stored row of each band, rising from 0, count entries; null for bands of
    // (nearly) equal height.
    const int32_t* starts;
    WorkMemory memory;  // a null take: blocks from malloc, back to free
};

struct BandRows {
    int32_t first, count;  // stored rows of the rectangle
};

// Bands used for a rectangle of storedRows rows: 1 without bands.
int32_t BandCount(const FrameBands* bands, int32_t storedRows);

// The rows of band index of count for a rectangle of storedRows rows.
BandRows BandRowsOf(const FrameBands* bands, int32_t index, int32_t count, int32_t storedRows);

// Runs task for every band index through the runner, each in the plug-in's floating-point
// state (fpu_state.h), whatever thread it lands on.
void RunBands(const FrameBands* bands, int32_t count, void (*task)(void* context, int32_t index),
              void* context);

// A block of work memory for a frame drawn with bands (null: malloc's), at least bytes long,
// its size in *size; null when memory is short. Given back with GiveWorkMemory on the same
// bands.
void* TakeWorkMemory(const FrameBands* bands, size_t bytes, size_t* size);
void GiveWorkMemory(const FrameBands* bands, void* block);
