// The widest vector instruction set the per-pixel code may use, chosen once per process from
// what the processor offers and the operating system saves on a thread switch.
#pragma once

// In rising order: each path includes the ones before it.
enum class VectorPath { Sse2, Avx2, Avx512 };

// Avx512 when cpuid reports AVX-512 F, DQ, BW and VL and BMI2 beyond AVX2, and xgetbv shows the
// operating system saving the opmask registers and the whole of the 512-bit registers; Avx2
// when cpuid reports AVX2 and AVX, and xgetbv shows the upper halves of the vector registers
// saved; Sse2 otherwise. Asked once.
VectorPath SupportedVectorPath();

// The path in use: the supported one, unless LimitVectorPath asked for less.
VectorPath ActiveVectorPath();

// Uses at most `widest` from now on (it never rises above the supported path); Avx512 lifts
// every limit. For tests that compare the narrower copies with the wider ones on the same
// machine, and the benchmarks.
void LimitVectorPath(VectorPath widest);
