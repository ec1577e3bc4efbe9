/*
 * Renders one output frame through a plug-in, either whole or as two interlaced fields. For
 * fields, RenderOutputFrame splits both sources by row parity, has ApplyEffectToFrames render each
 * field and weaves the results back. ApplyEffectToFrames builds the request over the frames' own
 * buffers and uses the plug-in's band export where there is one. The one shared state is the
 * atomic count of banded calls in flight, which divides the pool's threads among callers on
 * different threads.
 */
#include "frame_render.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/effect_request.h"
#include "core/frame_bands.h"
#include "core/plugin.h"
#include "host_error.h"
#include "pool/frame_pool.h"

namespace {

// Frames being rendered by this process right now.
std::atomic<int32_t> g_framesInFlight{0};

// Bands for one frame: the frame pool's threads shared among the frames in flight.
FrameBands BandsForOneFrame(int32_t framesInFlight) {
    FrameBands bands = FramePoolBands();
    // Integer division: 8 bands with 3 frames in flight give 2 each, with 5 only 1, and with more
    // than 8 none, which the caller treats like 1.
    bands.count = framesInFlight > 0 ? bands.count / framesInFlight : bands.count;
    return bands;
}

}  // namespace

int32_t ApplyEffectToFrames(const PluginLibrary& plugin, const Frame& from, const Frame& to,
                            Frame& out, float progress, RequestRectangle rect, int32_t halfHeight,
                            void* settings) {
    BITMAPINFOHEADER header = MakeFrameHeader(out.width, out.height);
    header.biSizeImage = static_cast<uint32_t>(out.bits.size());
    EffectRequest request =
        MakeEffectRequest(&header, out.bits.data(), from.bits.data(), to.bits.data(), settings,
                          progress, rect, kRequestKindFrame);
    // Our own plug-ins render one frame on several threads when fewer frames than cores are in
    // flight; any other plug-in gets the editor's call.
    const auto inBands = plugin.handle != nullptr
                             ? reinterpret_cast<ApplyInBandsFunction>(
                                   dlsym(plugin.handle, "vxApplyEffectInBands"))
                             : nullptr;
    if (inBands == nullptr) return plugin.applyEffect(1, &request, halfHeight);
    // fetch_add returns the count before this frame, so 1 is added to include it.
    const int32_t inFlight = g_framesInFlight.fetch_add(1) + 1;
    const FrameBands bands = BandsForOneFrame(inFlight);
    const int32_t result = inBands(&request, halfHeight, bands.count > 1 ? &bands : nullptr);
    g_framesInFlight.fetch_sub(1);
    return result;
}

// The height rounds up for parity 0 and down for parity 1: 5 rows split into 3 (0, 2, 4) and 2 (1,
// 3).
Frame ExtractField(const Frame& frame, int32_t parity) {
    Frame field = MakeFrame(frame.width, (frame.height - parity + 1) / 2);
    for (int32_t r = 0; r < field.height; ++r) {
        std::memcpy(StoredRow(field, r), StoredRow(frame, 2 * r + parity),
                    static_cast<size_t>(frame.stride));
    }
    return field;
}

void WeaveField(const Frame& field, int32_t parity, Frame& frame) {
    for (int32_t r = 0; r < field.height; ++r) {
        std::memcpy(StoredRow(frame, 2 * r + parity), StoredRow(field, r),
                    static_cast<size_t>(frame.stride));
    }
}

// For rows 3..6 (y 3, height 4) parity 0 gives field rows 2..3, which are frame rows 4 and 6, and
// parity 1 gives 1..2, frame rows 3 and 5. A single row at y 0 leaves parity 1 with last -1 and
// height 0.
RequestRectangle FieldRect(RequestRectangle rect, int32_t parity) {
    // Field row i is frame row 2i + parity; keep the rows with y <= 2i + parity < y + height.
    const int32_t first = (rect.y - parity + 1) / 2;
    const int32_t last = (rect.y + rect.height - 1 - parity) >> 1;  // floor, also below 0
    return RequestRectangle{rect.x, first, rect.width, std::max(0, last - first + 1)};
}

namespace {

[[noreturn]] void FailDeclined(float progress) {
    char text[96];
    std::snprintf(text, sizeof text, "the plug-in declined the frame at progress %.4f", progress);
    Fail(text);
}

}  // namespace

Frame RenderOutputFrame(const PluginLibrary& plugin, const FrameGeometry& geometry,
                        const Frame& from, const Frame& to, const float progress[2],
                        void* settings) {
    Frame out = MakeFrame(geometry.width, geometry.height);
    if (geometry.fields == FieldOrder::None) {
        if (ApplyEffectToFrames(plugin, from, to, out, progress[0], geometry.rect,
                                geometry.halfHeight ? 1 : 0, settings) == 0) {
            FailDeclined(progress[0]);
        }
        return out;
    }
    // Stored rows run from the bottom, so at height 360 the top row is stored row 359 and the top
    // field has parity 1.
    const int32_t top = TopFieldParity(geometry.height);
    const int32_t firstParity = geometry.fields == FieldOrder::TopFirst ? top : 1 - top;
    for (int32_t f = 0; f < 2; ++f) {
        const int32_t parity = f == 0 ? firstParity : 1 - firstParity;
        const Frame fromField = ExtractField(from, parity);
        const Frame toField = ExtractField(to, parity);
        Frame outField = MakeFrame(fromField.width, fromField.height);
        const RequestRectangle rect = FieldRect(geometry.rect, parity);
        // A rectangle one row high misses one field entirely; that field is not sent to the
        // plug-in and stays black.
        if (rect.height > 0 &&
            ApplyEffectToFrames(plugin, fromField, toField, outField, progress[f], rect, 1,
                                settings) == 0) {
            FailDeclined(progress[f]);
        }
        WeaveField(outField, parity, out);
    }
    return out;
}
