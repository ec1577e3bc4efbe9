// A frame request as a host hands it over, for the front ends of this project (vfxhost, the
// frei0r plug-ins) and the tests: the header of a 24-bit bottom-up frame and the request for a
// rectangle of three such frames.
#pragma once

#include <cstdint>

#include "core/host_records.h"

// The header of a frame of width x rows pixels, 24 bits each, rows stored bottom-up.
inline BITMAPINFOHEADER MakeFrameHeader(int32_t width, int32_t rows) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = rows;
    header.biPlanes = 1;
    header.biBitCount = 24;
    return header;
}

// The rectangle of a request: first column, first stored row (0 = bottom), size in pixels and
// stored rows.
struct RequestRectangle {
    int32_t x, y, width, height;
};

inline EffectRequest MakeEffectRequest(const BITMAPINFOHEADER* header, uint8_t* output,
                                       const uint8_t* from, const uint8_t* to, void* settings,
                                       float progress, RequestRectangle rect,
                                       int32_t requestKind) {
    EffectRequest request{};
    request.header = header;
    request.outputBits = output;
    request.fromBits = from;
    request.toBits = to;
    request.progress = progress;
    request.rectX = rect.x;
    request.rectY = rect.y;
    request.rectWidth = rect.width;
    request.rectHeight = rect.height;
    request.settings = settings;
    request.requestKind = requestKind;
    return request;
}
