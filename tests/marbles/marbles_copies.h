// The copies of Marbles' vector code this machine can run (SSE2; AVX2 and AVX-512 where it has
// them), for the tests that run the same work on each.
#pragma once

#include <vector>

#include "common/vector_path_limit.h"
#include "marbles_vector_code.h"

// A copy is named by its vector path.
using MarblesCopy = VectorPath;

inline std::vector<MarblesCopy> AvailableMarblesCopies() { return AvailableVectorPaths(); }

inline const MarblesVectorCode& CodeOf(MarblesCopy copy) {
    return copy == VectorPath::Sse2   ? kMarblesSse2Code
           : copy == VectorPath::Avx2 ? kMarblesAvx2Code
                                      : kMarblesAvx512Code;
}

inline const char* NameOf(MarblesCopy copy) { return VectorPathName(copy); }

// Makes copy the one ActiveMarblesCode() gives while it lives; every copy allowed afterwards.
using MarblesCopyScope = VectorPathLimit;
