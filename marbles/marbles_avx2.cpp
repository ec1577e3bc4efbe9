// The AVX2 copy of Marbles' per-pixel vector code: the bodies marbles_sse2.cpp compiles
// (marbles_vector_body.h) compiled again with AVX2 and its wider lanes (no fused multiply-add,
// which AVX2 does not include). Only called where SupportedVectorPath() is Avx2 or wider.
//
// Every header whose functions have external linkage is included before the target changes, so
// the copies the linker keeps of those functions stay baseline code; the bodies have internal
// linkage and are compiled here for AVX2.
#include <emmintrin.h>
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_blend.h"
#include "marbles_vector_code.h"

#include "core/avx2_target_begin.h"
#define MARBLES_AVX2 1
#include "marbles_vector_body.h"

extern const MarblesVectorCode kMarblesAvx2Code = kThisPathCode;
#include "core/avx2_target_end.h"
