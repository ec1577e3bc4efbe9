#include "frei0r_frame.h"

#include <cstring>
#include <new>

#include "core/effect_request.h"
#include "core/frame_request.h"
#include "core/frame_call.h"

bool AllocateHostFrames(uint32_t width, uint32_t height, HostFrames* frames) {
    *frames = HostFrames{0, 0, 0, {}, {}, {}};
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    const int32_t stride = FrameStride(static_cast<int32_t>(width));
    const uint64_t bytes = static_cast<uint64_t>(stride) * height;
    if (stride == 0 || bytes > PTRDIFF_MAX / 4) return false;
    try {
        frames->from.resize(bytes);
        frames->to.resize(bytes);
        frames->output.resize(bytes);
    } catch (const std::bad_alloc&) {
        *frames = HostFrames{0, 0, 0, {}, {}, {}};
        return false;
    }
    frames->width = static_cast<int32_t>(width);
    frames->height = static_cast<int32_t>(height);
    frames->stride = stride;
    return true;
}

void RgbaToHostFrame(const uint32_t* rgba, int32_t width, int32_t height, int32_t stride,
                     uint8_t* frame) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(rgba + static_cast<size_t>(y) * width);
        uint8_t* row = frame + static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x, in += 4, row += 3) {
            row[0] = in[2];
            row[1] = in[1];
            row[2] = in[0];
        }
    }
}

void HostFrameToRgba(const uint8_t* frame, int32_t width, int32_t height, int32_t stride,
                     uint32_t* rgba) {
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = reinterpret_cast<uint8_t*>(rgba + static_cast<size_t>(y) * width);
        const uint8_t* row = frame + static_cast<size_t>(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x, out += 4, row += 3) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = 0xFF;
        }
    }
}

void RenderFrei0rFrame(HostFrames& frames, RenderFrameFunction render, float progress,
                       void* settings, const uint32_t* in1, const uint32_t* in2, uint32_t* out) {
    const int32_t width = frames.width, height = frames.height, stride = frames.stride;
    RgbaToHostFrame(in1, width, height, stride, frames.from.data());
    RgbaToHostFrame(in2, width, height, stride, frames.to.data());
    const BITMAPINFOHEADER header = MakeFrameHeader(width, height);
    EffectRequest request =
        MakeEffectRequest(&header, frames.output.data(), frames.from.data(), frames.to.data(),
                          settings, progress, {0, 0, width, height}, 0);
    const uint8_t* result = frames.output.data();
    if (RenderEffectRequest(render, &request, 0) == 0) result = frames.from.data();
    HostFrameToRgba(result, width, height, stride, out);
}
