// The widest vector instruction set the per-pixel code may use, chosen once per process from
// what the processor offers and the operating system saves on a thread switch.
#pragma once

enum class VectorPath { Sse2, Avx2 };

// Avx2 when cpuid reports AVX2 and AVX, and xgetbv shows the operating system saving the
// vector registers' upper halves; Sse2 otherwise. Asked once.
VectorPath SupportedVectorPath();

// The path in use: the supported one, unless LimitVectorPath asked for less.
VectorPath ActiveVectorPath();

// True where, beyond AVX2, cpuid reports AVX-512 F, BW, DQ and VL (and BMI2) and xgetbv shows the
// operating system saving the opmask registers and the whole of the 512-bit registers: the
// Cuboids rasterizer has a copy for these. Asked once.
bool Avx512Supported();

// Avx512Supported() and no limit asked for: the AVX-512 copies run.
bool Avx512Active();

// Uses at most `widest` from now on (it never rises above the supported path), and no AVX-512
// copy. For tests that compare the narrower paths with the wider ones on the same machine.
void LimitVectorPath(VectorPath widest);

// Every supported path again, AVX-512 included.
void ClearVectorPathLimit();
