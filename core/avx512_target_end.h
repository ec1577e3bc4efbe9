// Closes the region core/avx512_target_begin.h opened. No include guard: each use closes one.
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
