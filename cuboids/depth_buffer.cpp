#include "depth_buffer.h"

#include <cstddef>

float* TakeDepthBuffer(int32_t width, int32_t storedRows, const FrameBands* bands) {
    if (width <= 0 || storedRows <= 0) return nullptr;
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(storedRows);
    // Both factors are below 2^31, so the product and its byte size fit in 64 bits; the byte
    // size must also fit size_t (32 bits on the 32-bit build) and stay below PTRDIFF_MAX.
    const uint64_t bytes = count * sizeof(float);
    if (bytes > static_cast<uint64_t>(PTRDIFF_MAX)) return nullptr;
    size_t size = 0;
    return static_cast<float*>(TakeWorkMemory(bands, static_cast<size_t>(bytes), &size));
}

void FillDepthEntries(float* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) entries[i] = kDepthFar;
}

float* AllocateDepthBuffer(int32_t width, int32_t storedRows, const FrameBands* bands) {
    float* depth = TakeDepthBuffer(width, storedRows, bands);
    if (depth != nullptr) {
        FillDepthEntries(depth, static_cast<size_t>(width) * static_cast<size_t>(storedRows));
    }
    return depth;
}

void ReleaseDepthBuffer(float* depth, const FrameBands* bands) { GiveWorkMemory(bands, depth); }
