// The AVX-512 copy of Marbles' per-pixel vector code: the bodies marbles_sse2.cpp compiles
// (marbles_vector_body.h) compiled again for AVX-512 F, DQ, BW and VL with eight doubles or 64
// bytes a lane block, masks for the last pixels of a stretch, and the AVX2 lanes for what is
// narrower (no fused multiply-add: the build keeps contraction off). Only called where
// SupportedVectorPath() is Avx512.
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

#include "core/avx512_target_begin.h"
#define MARBLES_AVX512 1
#include "marbles_vector_body.h"

extern const MarblesVectorCode kMarblesAvx512Code = kThisPathCode;
#include "core/avx512_target_end.h"
