// Blending runs of bytes toward other bytes by a weight fixed per run, with whole-number
// arithmetic that gives exactly trunc(a + (b - a) * w) as double arithmetic computes it.
#pragma once

#include <cstddef>
#include <cstdint>

// The weight w split for the whole-number form: w = multiplier / 2^(24 + extraShift), with the
// multiplier below 2^24 as high * 2^16 + low.
struct ByteBlend {
    bool exact;  // false: the weight has no whole-number form here; BlendBytes must not be used
    uint16_t high, low;
    int32_t extraShift;
};

// For w = 0 and 2^-22 <= w < 1 the double sum a + (b - a) * w of bytes a, b is exact (the
// product has at most 32 significant bits and the sum stays within 53), so its truncation is
// a + floor((b - a) * w), which whole numbers give exactly. Other weights are not exact.
ByteBlend PrepareByteBlend(float weight);

// out[i] = trunc(from[i] + (to[i] - from[i]) * w) for i < count, w the weight of a blend made
// with exact set. out may be from or to itself (element by element), not otherwise overlap.
void BlendBytes(const ByteBlend& blend, const uint8_t* from, const uint8_t* to, uint8_t* out,
                size_t count);

// out[i] = trunc(in[i] * w) for i < count (the blend from 0), w the weight of a blend made with
// exact set. in and out do not overlap.
void ScaleBytes(const ByteBlend& blend, const uint8_t* in, uint8_t* out, size_t count);
