// The AVX-512 copy of Marbles' per-pixel vector code: the bodies marbles_sse2.cpp compiles
// (marbles_vector_body.h) compiled again for AVX-512 F, DQ, BW and VL with eight doubles or 64
// bytes a lane block, masks for the last pixels of a stretch, and the AVX2 lanes for what is
// narrower (no fused multiply-add: the build keeps contraction off). Only called where
// SupportsAvx512().
//
// Every header whose functions have external linkage is included before the target changes, so
// the copies the linker keeps of those functions stay baseline code; the bodies have internal
// linkage and are compiled here for AVX-512.
#include <emmintrin.h>
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_blend.h"
#include "marbles_vector_code.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512dq,avx512bw,avx512vl"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq,avx512bw,avx512vl")
// GCC 12's AVX-512 intrinsics start their results from a register initialized with itself
// (_mm512_undefined_pd), which its own uninitialized-use warnings report at every call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define MARBLES_AVX512 1
#include "marbles_vector_body.h"

extern const MarblesVectorCode kMarblesAvx512Code = kThisPathCode;
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
