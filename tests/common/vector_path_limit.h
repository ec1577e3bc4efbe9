// For tests that run code on each vector path the machine has.
#pragma once

#include <vector>

#include "core/vector_path.h"

// Limits the vector path while it lives (no AVX-512 copy either); every supported path again
// afterwards.
struct VectorPathLimit {
    explicit VectorPathLimit(VectorPath widest) { LimitVectorPath(widest); }
    ~VectorPathLimit() { ClearVectorPathLimit(); }
    VectorPathLimit(const VectorPathLimit&) = delete;
    VectorPathLimit& operator=(const VectorPathLimit&) = delete;
};

// SSE2, and AVX2 where the machine has it.
inline std::vector<VectorPath> AvailableVectorPaths() {
    if (SupportedVectorPath() == VectorPath::Avx2) return {VectorPath::Sse2, VectorPath::Avx2};
    return {VectorPath::Sse2};
}

#define SKIP_WITHOUT_AVX2()                                \
    if (SupportedVectorPath() != VectorPath::Avx2)         \
    GTEST_SKIP() << "this machine has no AVX2"
