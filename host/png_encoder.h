// PNG files of single frames, encoded by FFmpeg's png encoder.
#pragma once

#include <cstdint>
#include <vector>

#include "frame.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// FFmpeg's png encoder kept open for frames of one size, so that a long sequence does not open
// and close an encoder for each of its frames (which fragments the heap: the program grew by
// tens of kilobytes a frame). Each frame is encoded on its own, so the bytes are those of a
// fresh encoder.
struct PngEncoder {
    PngEncoder() = default;
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
};

// The frame as the bytes of a PNG file (8-bit RGB, top row first), through encoder, which is
// opened on its first frame and again whenever the size changes.
std::vector<uint8_t> EncodePng(PngEncoder& encoder, const Frame& frame);

// The same through an encoder of its own.
std::vector<uint8_t> EncodePng(const Frame& frame);
