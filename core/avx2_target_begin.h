// Compiles what follows, up to core/avx2_target_end.h, for AVX2: the files that build a second
// copy of a vector body include it after all headers whose functions have external linkage, so
// the copies the linker keeps of those stay baseline code.
// GCC switches the target for the rest of the file; clang gives every function declared in the
// region the target attribute. No include guard: each use opens one region.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
