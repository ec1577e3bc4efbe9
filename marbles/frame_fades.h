// The two frame-wide passes of a Marbles frame over the output rectangle's stored pixels.
#pragma once

#include <cstdint>

#include "core/image_view.h"

// Every byte becomes trunc(b * K) clamped to 0..255, b the same byte of background (K = 0
// black, K = 1 the background itself).
void FadeBackground(const ImageView& output, const ImageView& background, float movement);

// Entries CrossFade needs as its table.
constexpr int32_t kCrossFadeTableSize = 256 * 256;

// Every byte o becomes trunc(s + f * (o - s)) clamped to 0..255, s the same byte of source;
// each stored pixel once. table holds kCrossFadeTableSize entries of scratch.
void CrossFade(const ImageView& output, const ImageView& source, float factor, uint8_t* table);
