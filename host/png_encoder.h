// PNG files of single frames, encoded by FFmpeg's png encoder.
#pragma once

#include <cstdint>
#include <vector>

#include "frame.h"

// The frame as the bytes of a PNG file (8-bit RGB, top row first).
std::vector<uint8_t> EncodePng(const Frame& frame);
