// The copies of Marbles' vector code this machine can run (SSE2; AVX2 and AVX-512 where it has
// them), for the tests that run the same work on each.
#pragma once

#include <vector>

#include "common/vector_path_limit.h"
#include "marbles_vector_code.h"

enum class MarblesCopy { Sse2, Avx2, Avx512 };

inline std::vector<MarblesCopy> AvailableMarblesCopies() {
    std::vector<MarblesCopy> copies{MarblesCopy::Sse2};
    if (SupportedVectorPath() == VectorPath::Avx2) copies.push_back(MarblesCopy::Avx2);
    if (SupportsAvx512()) copies.push_back(MarblesCopy::Avx512);
    return copies;
}

inline const MarblesVectorCode& CodeOf(MarblesCopy copy) {
    return copy == MarblesCopy::Sse2   ? kMarblesSse2Code
           : copy == MarblesCopy::Avx2 ? kMarblesAvx2Code
                                       : kMarblesAvx512Code;
}

inline const char* NameOf(MarblesCopy copy) {
    return copy == MarblesCopy::Sse2 ? "SSE2" : copy == MarblesCopy::Avx2 ? "AVX2" : "AVX-512";
}

// Makes copy the one ActiveMarblesCode() gives while it lives; every copy allowed afterwards.
struct MarblesCopyScope {
    explicit MarblesCopyScope(MarblesCopy copy)
        : limit(copy == MarblesCopy::Sse2 ? VectorPath::Sse2 : VectorPath::Avx2) {
        AllowMarblesAvx512(copy == MarblesCopy::Avx512);
    }
    ~MarblesCopyScope() { AllowMarblesAvx512(true); }
    MarblesCopyScope(const MarblesCopyScope&) = delete;
    MarblesCopyScope& operator=(const MarblesCopyScope&) = delete;
    VectorPathLimit limit;
};
