// For tests that run code on each vector path the machine has.
#pragma once

#include <vector>

#include "core/vector_path.h"

// Limits the vector path while it lives; every supported path again afterwards.
struct VectorPathLimit {
    explicit VectorPathLimit(VectorPath widest) { LimitVectorPath(widest); }
    ~VectorPathLimit() { LimitVectorPath(VectorPath::Avx512); }
    VectorPathLimit(const VectorPathLimit&) = delete;
    VectorPathLimit& operator=(const VectorPathLimit&) = delete;
};

// SSE2, and AVX2 and AVX-512 where the machine has them, narrowest first.
inline std::vector<VectorPath> AvailableVectorPaths() {
    std::vector<VectorPath> paths = {VectorPath::Sse2};
    for (VectorPath path : {VectorPath::Avx2, VectorPath::Avx512}) {
        if (SupportedVectorPath() >= path) paths.push_back(path);
    }
    return paths;
}

inline const char* VectorPathName(VectorPath path) {
    return path == VectorPath::Sse2 ? "SSE2" : path == VectorPath::Avx2 ? "AVX2" : "AVX-512";
}

#define SKIP_WITHOUT_AVX2()                                \
    if (SupportedVectorPath() < VectorPath::Avx2)          \
    GTEST_SKIP() << "this machine has no AVX2"
