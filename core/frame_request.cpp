/*
 * Checks a host request and turns its rectangle into three views that differ only in where their
 * bits start. The setup is written after the last check, so a Decline or Empty result leaves it
 * untouched.
 */
#include "frame_request.h"

int32_t FrameStride(int32_t biWidth) {
    // A width of 5 gives 15 bytes, rounded up to 16; 64-bit arithmetic keeps large widths from
    // overflowing before the range test.
    const int64_t stride = (static_cast<int64_t>(biWidth) * 3 + 3) / 4 * 4;
    return (stride > 0 && stride <= INT32_MAX) ? static_cast<int32_t>(stride) : 0;
}

FrameDecode DecodeFrameRequest(const EffectRequest* request, int32_t halfHeight,
                               FrameSetup* setup) {
    if (request == nullptr || request->requestKind == kRequestKindDecline) {
        return FrameDecode::Decline;
    }
    if (request->header == nullptr || request->settings == nullptr) return FrameDecode::Decline;
    const int32_t stride = FrameStride(request->header->biWidth);
    const int32_t rowDivisor = halfHeight != 0 ? 2 : 1;
    const int64_t x = request->rectX, y = request->rectY;
    const int64_t width = request->rectWidth, height = request->rectHeight;
    // Tested before the fit and the picture pointers, so an empty rectangle succeeds even without
    // pictures, but not without a header or settings.
    if (width <= 0 || height <= 0) return FrameDecode::Empty;
    if (stride == 0 || x < 0 || y < 0 || x + width > request->header->biWidth ||
        height * rowDivisor > INT32_MAX) {
        return FrameDecode::Decline;
    }
    if (request->outputBits == nullptr || request->fromBits == nullptr ||
        request->toBits == nullptr) {
        return FrameDecode::Decline;
    }
    const ptrdiff_t origin = static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 3;
    // With halfHeight set, 288 stored rows become a view height of 576 with rowDivisor 2, while
    // the stride still steps by one stored row.
    const ImageView view{nullptr, 3, stride, static_cast<int32_t>(width),
                         static_cast<int32_t>(height * rowDivisor), rowDivisor};
    setup->output = view;
    setup->output.bits = request->outputBits + origin;
    setup->from = view;
    setup->from.bits = const_cast<uint8_t*>(request->fromBits) + origin;
    setup->to = view;
    setup->to.bits = const_cast<uint8_t*>(request->toBits) + origin;
    setup->progress = request->progress;
    setup->settings = request->settings;
    setup->bands = nullptr;
    return FrameDecode::Render;
}
