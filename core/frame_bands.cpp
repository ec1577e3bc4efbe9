/*
 * Splits a rectangle's stored rows into consecutive bands, runs one task per band and lends the
 * work memory for it. A caller gets the band count first, then passes that same count to the row
 * split and to the run. Null bands fall back to one band, the calling thread and malloc.
 */
#include "frame_bands.h"

#include <cstdlib>

#include "fpu_state.h"

int32_t BandCount(const FrameBands* bands, int32_t storedRows) {
    if (bands == nullptr || bands->count <= 1 || storedRows <= 1) return 1;
    return bands->count < storedRows ? bands->count : storedRows;
}

BandRows BandRowsOf(const FrameBands* bands, int32_t index, int32_t count, int32_t storedRows) {
    if (count <= 1) return BandRows{0, storedRows};
    // The table has bands->count entries, so it serves only an unchanged count; a clamped or finer
    // one gets the even split.
    if (bands != nullptr && bands->starts != nullptr && count == bands->count) {
        const int32_t first = bands->starts[index];
        const int32_t end = index + 1 < count ? bands->starts[index + 1] : storedRows;
        return BandRows{first, end - first};
    }
    // A band's end is the next one's first by the same formula, so no row is lost or doubled: 10
    // rows in 4 bands start at 0, 2, 5, 7. The product needs 64 bits.
    const int64_t first = static_cast<int64_t>(storedRows) * index / count;
    const int64_t end = static_cast<int64_t>(storedRows) * (index + 1) / count;
    return BandRows{static_cast<int32_t>(first), static_cast<int32_t>(end - first)};
}

namespace {

struct FpuTask {
    void (*task)(void* context, int32_t index);
    void* context;
};

void RunInPluginFpuState(void* context, int32_t index) {
    // Control word and MXCSR belong to each thread, so every task sets them itself.
    const PluginFpuScope fpu;
    const FpuTask* inner = static_cast<const FpuTask*>(context);
    inner->task(inner->context, index);
}

}  // namespace

void RunBands(const FrameBands* bands, int32_t count, void (*task)(void* context, int32_t index),
              void* context) {
    if (bands == nullptr || bands->runner.run == nullptr || count <= 1) {
        for (int32_t k = 0; k < count; ++k) task(context, k);
        return;
    }
    // May live on this stack because run returns only after every task has.
    FpuTask inner{task, context};
    bands->runner.run(bands->runner.pool, count, RunInPluginFpuState, &inner);
}

void* TakeWorkMemory(const FrameBands* bands, size_t bytes, size_t* size) {
    if (bands != nullptr && bands->memory.take != nullptr) {
        return bands->memory.take(bands->memory.keeper, bytes, size);
    }
    // malloc(0) may return null, which would read as memory being short.
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    *size = block != nullptr ? bytes : 0;
    return block;
}

void GiveWorkMemory(const FrameBands* bands, void* block) {
    // Tests take, as TakeWorkMemory does, so a block returns to where it came from.
    if (bands != nullptr && bands->memory.take != nullptr) {
        bands->memory.give(bands->memory.keeper, block);
    } else {
        std::free(block);
    }
}
