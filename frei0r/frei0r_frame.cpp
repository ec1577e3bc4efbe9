#include "frei0r_frame.h"

#include <cstring>
#include <new>

#include "core/effect_request.h"
#include "core/frame_request.h"
#include "core/frame_call.h"
#include "pool/frame_pool.h"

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

namespace {

// An RGBA pixel (red in the low byte) as the word blue | green << 8 | red << 16.
inline uint32_t BgrOf(uint32_t rgba) { return __builtin_bswap32(rgba) >> 8; }

// Blue, green and red in the low three bytes as an RGBA pixel with opaque alpha.
inline uint32_t RgbaOf(uint32_t bgr) { return __builtin_bswap32(bgr << 8) | 0xFF000000u; }

void RgbaRowToBgr(const uint32_t* in, int32_t width, uint8_t* row) {
    int32_t x = 0;
    // Four pixels in three words.
    for (; x + 4 <= width; x += 4, in += 4, row += 12) {
        const uint32_t p0 = BgrOf(in[0]), p1 = BgrOf(in[1]), p2 = BgrOf(in[2]), p3 = BgrOf(in[3]);
        const uint32_t words[3] = {p0 | p1 << 24, p1 >> 8 | p2 << 16, p2 >> 16 | p3 << 8};
        std::memcpy(row, words, 12);
    }
    for (; x < width; ++x, ++in, row += 3) {
        const uint32_t p = BgrOf(*in);
        row[0] = static_cast<uint8_t>(p);
        row[1] = static_cast<uint8_t>(p >> 8);
        row[2] = static_cast<uint8_t>(p >> 16);
    }
}

void BgrRowToRgba(const uint8_t* row, int32_t width, uint32_t* out) {
    int32_t x = 0;
    for (; x + 4 <= width; x += 4, out += 4, row += 12) {
        uint32_t w[3];
        std::memcpy(w, row, 12);
        out[0] = RgbaOf(w[0]);
        out[1] = RgbaOf(w[0] >> 24 | w[1] << 8);
        out[2] = RgbaOf(w[1] >> 16 | w[2] << 16);
        out[3] = RgbaOf(w[2] >> 8);
    }
    for (; x < width; ++x, ++out, row += 3) {
        *out = RgbaOf(row[0] | static_cast<uint32_t>(row[1]) << 8 |
                      static_cast<uint32_t>(row[2]) << 16);
    }
}

}  // namespace

void RgbaToHostRows(const uint32_t* rgba, int32_t width, int32_t height, int32_t stride,
                    uint8_t* frame, int32_t first, int32_t count) {
    for (int32_t y = first; y < first + count; ++y) {
        RgbaRowToBgr(rgba + static_cast<size_t>(y) * width, width,
                     frame + static_cast<size_t>(height - 1 - y) * stride);
    }
}

void HostRowsToRgba(const uint8_t* frame, int32_t width, int32_t height, int32_t stride,
                    uint32_t* rgba, int32_t first, int32_t count) {
    for (int32_t y = first; y < first + count; ++y) {
        BgrRowToRgba(frame + static_cast<size_t>(height - 1 - y) * stride, width,
                     rgba + static_cast<size_t>(y) * width);
    }
}

void ShowFirstInput(const uint32_t* in1, int64_t pixels, uint32_t* out) {
    for (int64_t i = 0; i < pixels; ++i) out[i] = in1[i] | 0xFF000000u;
}

namespace {

// The copies of one frame call, split into row bands on the pool.
struct Copies {
    HostFrames* frames;
    const uint32_t* in1;
    const uint32_t* in2;
    const uint8_t* result;  // the host frame out shows
    uint32_t* out;
    int32_t count;          // bands
};

void RowsOfBand(const Copies& copies, int32_t index, int32_t* first, int32_t* rows) {
    const int64_t height = copies.frames->height;
    *first = static_cast<int32_t>(height * index / copies.count);
    *rows = static_cast<int32_t>(height * (index + 1) / copies.count) - *first;
}

void CopyInputs(void* context, int32_t index) {
    const Copies& c = *static_cast<const Copies*>(context);
    HostFrames& f = *c.frames;
    int32_t first, rows;
    RowsOfBand(c, index, &first, &rows);
    RgbaToHostRows(c.in1, f.width, f.height, f.stride, f.from.data(), first, rows);
    RgbaToHostRows(c.in2, f.width, f.height, f.stride, f.to.data(), first, rows);
}

void CopyOutput(void* context, int32_t index) {
    const Copies& c = *static_cast<const Copies*>(context);
    const HostFrames& f = *c.frames;
    int32_t first, rows;
    RowsOfBand(c, index, &first, &rows);
    HostRowsToRgba(c.result, f.width, f.height, f.stride, c.out, first, rows);
}

}  // namespace

void RenderFrei0rFrame(HostFrames& frames, RenderFrameFunction render, float progress,
                       void* settings, const uint32_t* in1, const uint32_t* in2, uint32_t* out) {
    const int32_t width = frames.width, height = frames.height;
    const FrameBands bands = FramePoolBands();
    Copies copies{&frames, in1, in2, frames.output.data(), out,
                  bands.count < height ? bands.count : height};
    RunOnFramePool(copies.count, CopyInputs, &copies);
    const BITMAPINFOHEADER header = MakeFrameHeader(width, height);
    const EffectRequest request =
        MakeEffectRequest(&header, frames.output.data(), frames.from.data(), frames.to.data(),
                          settings, progress, {0, 0, width, height}, 0);
    if (RenderEffectRequestInBands(render, &request, 0, &bands) == 0) copies.result = frames.from.data();
    RunOnFramePool(copies.count, CopyOutput, &copies);
}
