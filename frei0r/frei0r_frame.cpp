/*
 * Carries one frame from top-down RGBA pictures to bottom-up BGR frames, through the renderer and
 * back. AllocateHostFrames must succeed first, since RenderFrei0rFrame takes its size and all
 * three buffers from it. Each render runs three stages in order: both inputs are converted in row
 * bands, the frame is rendered, and the result is converted back. The row converters use SSSE3 or
 * a plain loop, with the same pixels either way.
 */
#include "frei0r_frame.h"

#include <immintrin.h>

#include <cstring>
#include <new>

#include "core/effect_request.h"
#include "core/frame_request.h"
#include "core/frame_call.h"
#include "pool/frame_pool.h"

bool AllocateHostFrames(uint32_t width, uint32_t height, HostFrames* frames) {
    *frames = HostFrames{0, 0, 0, {}, {}, {}};
    // A size above INT32_MAX would not survive the casts to int32_t below.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    const int32_t stride = FrameStride(static_cast<int32_t>(width));
    const uint64_t bytes = static_cast<uint64_t>(stride) * height;
    // The limit keeps each resize below the vector's maximum size; beyond that it would throw
    // length_error, which the handler below does not catch.
    if (stride == 0 || bytes > PTRDIFF_MAX / 4) return false;
    try {
        frames->from.resize(bytes);
        frames->to.resize(bytes);
        frames->output.resize(bytes);
    } catch (const std::bad_alloc&) {
        *frames = HostFrames{0, 0, 0, {}, {}, {}};
        return false;
    }
    // The size is stored only once all three buffers exist, so a failed call leaves it at 0.
    frames->width = static_cast<int32_t>(width);
    frames->height = static_cast<int32_t>(height);
    frames->stride = stride;
    return true;
}

namespace {

void RgbaRowToBgrPlain(const uint32_t* rgba, int32_t width, uint8_t* row) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(rgba);
    for (int32_t x = 0; x < width; ++x, in += 4, row += 3) {
        row[0] = in[2];
        row[1] = in[1];
        row[2] = in[0];
    }
}

void BgrRowToRgbaPlain(const uint8_t* row, int32_t width, uint32_t* rgba) {
    uint8_t* out = reinterpret_cast<uint8_t*>(rgba);
    for (int32_t x = 0; x < width; ++x, out += 4, row += 3) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = 0xFF;
    }
}

// Four pixels a shuffle. Each step reads or writes 16 bytes of the row for 12 of them, so the
// steps stop while 16 bytes are left in the row; the plain loop does the rest.
__attribute__((target("ssse3"))) void RgbaRowToBgrShuffled(const uint32_t* rgba, int32_t width,
                                                          uint8_t* row) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int32_t x = 0;
    // Six pixels are 18 bytes, enough for a 16-byte store; five are only 15. The four zero bytes
    // at the end of each store are overwritten by the next step or the plain loop. Width 10 takes
    // steps at 0 and 4 and leaves two pixels.
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * static_cast<size_t>(x)),
                         _mm_shuffle_epi8(pixels, order));
    }
    RgbaRowToBgrPlain(rgba + x, width - x, row + 3 * static_cast<size_t>(x));
}

__attribute__((target("ssse3"))) void BgrRowToRgbaShuffled(const uint8_t* row, int32_t width,
                                                          uint32_t* rgba) {
    // Each -1 yields a zero byte in the alpha place, which the OR with opaque then sets to 255.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * static_cast<size_t>(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + x),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, order), opaque));
    }
    BgrRowToRgbaPlain(row + 3 * static_cast<size_t>(x), width - x, rgba + x);
}

// Checked once at load. The shuffled functions may run only when this is true, as the instruction
// is illegal on processors without SSSE3.
const bool g_shuffles = __builtin_cpu_supports("ssse3");

void RgbaRowToBgr(const uint32_t* rgba, int32_t width, uint8_t* row) {
    if (g_shuffles) {
        RgbaRowToBgrShuffled(rgba, width, row);
    } else {
        RgbaRowToBgrPlain(rgba, width, row);
    }
}

void BgrRowToRgba(const uint8_t* row, int32_t width, uint32_t* rgba) {
    if (g_shuffles) {
        BgrRowToRgbaShuffled(row, width, rgba);
    } else {
        BgrRowToRgbaPlain(row, width, rgba);
    }
}

}  // namespace

void RgbaToHostRows(const uint32_t* rgba, int32_t width, int32_t height, int32_t stride,
                    uint8_t* frame, int32_t first, int32_t count) {
    // Row y from the top lands in row height - 1 - y: with height 4, row 0 goes to row 3. The
    // padding after the last pixel is not written.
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
    // On little-endian x86 the top byte of the word is alpha, the fourth byte in memory.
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

// A band ends exactly where the next begins, so the bands cover every row once. Height 10 in 4
// bands starts at 0, 2, 5 and 7, giving 2, 3, 2 and 3 rows. The product is taken in 64 bits so it
// cannot overflow.
void RowsOfBand(const Copies& copies, int32_t index, int32_t* first, int32_t* rows) {
    const int64_t height = copies.frames->height;
    *first = static_cast<int32_t>(height * index / copies.count);
    *rows = static_cast<int32_t>(height * (index + 1) / copies.count) - *first;
}

// Bands write disjoint rows of both frames, so they need no locking.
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
    // At most one band per row, so no band is empty.
    Copies copies{&frames, in1, in2, frames.output.data(), out,
                  bands.count < height ? bands.count : height};
    // Both inputs must be fully converted before the renderer reads them; copies lives on this
    // stack frame, so the bands must also finish before it returns.
    RunOnFramePool(copies.count, CopyInputs, &copies);
    const BITMAPINFOHEADER header = MakeFrameHeader(width, height);
    const EffectRequest request =
        MakeEffectRequest(&header, frames.output.data(), frames.from.data(), frames.to.data(),
                          settings, progress, {0, 0, width, height}, 0);
    // A result of 0 means failure. The from frame already holds in1, so pointing result at it lets
    // the same copy stage deliver the first picture.
    if (RenderEffectRequestInBands(render, &request, 0, &bands) == 0) copies.result = frames.from.data();
    RunOnFramePool(copies.count, CopyOutput, &copies);
}
