// The host's frame request for a rectangle of three frames, as the tests hand it over.
#pragma once

#include <cstdint>

#include "core/host_records.h"

// Packs a header, three pixel buffers, settings, progress and a rectangle into one request record,
// storing the pointers as given, so the caller must keep what they point at alive while the
// request is used.
struct RequestRectangle {
    int32_t x, y, width, height;
};

inline EffectRequest MakeEffectRequest(const BITMAPINFOHEADER* header, uint8_t* output,
                                       const uint8_t* from, const uint8_t* to, void* settings,
                                       float progress, RequestRectangle rect,
                                       int32_t requestKind) {
    // Zeroed first, so that a field not assigned below reads as zero.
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
