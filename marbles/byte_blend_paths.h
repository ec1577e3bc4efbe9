// The AVX2 forms behind BlendBytes and ScaleBytes, called by them where ActiveVectorPath()
// is Avx2. Not for other callers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_blend.h"

// BlendBytes for count >= 32.
void BlendBytesAvx2(const ByteBlend& blend, const uint8_t* from, const uint8_t* to, uint8_t* out,
                    size_t count);

// ScaleBytes over the whole 32-byte blocks of the run; returns how many bytes it did.
size_t ScaleBytesAvx2(const ByteBlend& blend, const uint8_t* in, uint8_t* out, size_t count);
