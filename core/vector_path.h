// The widest vector instruction set the per-pixel code may use, chosen once per process from
// what the processor offers and the operating system saves on a thread switch.
#pragma once

enum class VectorPath { Sse2, Avx2 };

// Avx2 when cpuid reports AVX2 and AVX, and xgetbv shows the operating system saving the
// vector registers' upper halves; Sse2 otherwise. Asked once.
VectorPath SupportedVectorPath();

// True when cpuid reports AVX-512 F, DQ, BW and VL and the operating system saves the mask and
// the 512-bit registers too (xgetbv). Asked once. An effect may take a copy for it where
// ActiveVectorPath() is Avx2.
bool SupportsAvx512();

// The path in use: the supported one, unless LimitVectorPath asked for less.
VectorPath ActiveVectorPath();

// Uses at most `widest` from now on (it never rises above the supported path). For tests that
// compare the narrower path with the wider one on the same machine.
void LimitVectorPath(VectorPath widest);
