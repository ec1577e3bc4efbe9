// Compiles what follows, up to core/avx512_target_end.h, for AVX-512 (F, BW, DQ and VL, which
// include AVX2) and BMI2: the files that build such a copy of a vector body include it after all
// headers whose functions have external linkage, so the copies the linker keeps of those stay
// baseline code. GCC switches the target for the rest of the file; clang gives every function
// declared in the region the target attribute. No include guard: each use opens one region.
// AVX-512 has fused multiply-add instructions: the build's -ffp-contract=off keeps them out.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,bmi2"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl,bmi2")
// GCC 12's AVX-512 intrinsics start their results from a register it takes for uninitialized
// (_mm512_undefined_pd and the like), which its uninitialized-use warnings report wherever they
// are inlined; the warnings say nothing of the code in the region.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
